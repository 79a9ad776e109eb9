#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Object.h"

namespace platform::ui {

class View;

// One finger on the screen: where it is (window points), the view it began
// in, and its phase.
struct Touch {
  enum class Phase { Began, Moved, Stationary, Ended, Cancelled };
  Point windowLocation;
  std::weak_ptr<View> view;
  int tapCount = 1;
  Phase phase = Phase::Began;

  // The location in `v`'s coordinates (window coordinates for nullptr).
  Point locationInView(const View* v) const;
};
using TouchSet = std::vector<Touch>;

// The event that carries touches; a timestamp on the run loop's clock.
struct Event {
  double timestamp = 0;
  TouchSet allTouches;
};

// An object that takes part in the responder chain: touches that a responder
// does not handle go to its next responder (a view's controller when it is
// the controller's root view, else its superview; a controller's view's
// superview). One first responder at a time takes typed text. Main thread.
class Responder : public Object {
 public:
  virtual std::shared_ptr<Responder> nextResponder() const { return nullptr; }

  // The default of each passes the touches on to the next responder.
  virtual void touchesBegan_withEvent(const TouchSet& touches, const Event* event);
  virtual void touchesMoved_withEvent(const TouchSet& touches, const Event* event);
  virtual void touchesEnded_withEvent(const TouchSet& touches, const Event* event);
  virtual void touchesCancelled_withEvent(const TouchSet& touches, const Event* event);

  virtual bool canBecomeFirstResponder() const { return false; }
  virtual bool becomeFirstResponder();
  virtual bool resignFirstResponder();
  // Resigns without asking anybody (a forced end of editing).
  virtual void forceResignFirstResponder() { dropFirstResponder(); }
  bool isFirstResponder() const;
  static std::shared_ptr<Responder> currentFirstResponder();

 protected:
  // Makes this the first responder after the previous one resigned; false
  // when the previous one refused.
  bool takeFirstResponder();
  void dropFirstResponder();
};

}  // namespace platform::ui
