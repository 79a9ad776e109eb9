#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Responder.h"

namespace platform::ui {

class GestureRecognizer;
class View;

// Filters the touches that reach a recogniser.
class GestureRecognizerDelegate {
 public:
  virtual ~GestureRecognizerDelegate() = default;
  virtual bool gestureRecognizer_shouldReceiveTouch(GestureRecognizer& recognizer, const Touch& touch) {
    (void)recognizer;
    (void)touch;
    return true;
  }
};

// A gesture recogniser attached to a view: target/actions fired when it
// recognises, a delegate that may refuse touches, the location of the
// gesture. The window's touch delivery drives it (see App). Main thread;
// owned by its view.
class GestureRecognizer : public Object {
 public:
  enum class State { Possible, Began, Changed, Ended, Cancelled, Failed, Recognized = Ended };

  GestureRecognizer() = default;
  explicit GestureRecognizer(Action action) { addTarget(std::move(action)); }

  void addTarget(Action action) { actions_.push_back(std::move(action)); }
  template <class T, class F>
  void addTarget(T* target, F fn) {
    addTarget(targetAction(target, fn));
  }
  void setDelegate(WeakRef<GestureRecognizerDelegate> d) { delegate_ = std::move(d); }
  const WeakRef<GestureRecognizerDelegate>& delegate() const { return delegate_; }

  std::shared_ptr<View> view() const { return view_.lock(); }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool on) { enabled_ = on; }
  bool cancelsTouchesInView() const { return cancelsTouches_; }
  void setCancelsTouchesInView(bool on) { cancelsTouches_ = on; }
  State state() const { return state_; }
  // Where the gesture is, in `v`'s coordinates (window for nullptr).
  Point locationInView(const View* v) const;

  // Touch delivery (driver): asks the delegate, then recognises.
  bool shouldReceive(const Touch& touch);
  // Sets the state, then fires the actions with this recogniser as sender.
  void recognize(const Touch& touch, State state = State::Recognized);

 private:
  friend class View;
  std::weak_ptr<View> view_;
  std::vector<Action> actions_;
  WeakRef<GestureRecognizerDelegate> delegate_;
  bool enabled_ = true;
  bool cancelsTouches_ = true;
  State state_ = State::Possible;
  Point windowLocation_;
};

class TapGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  int numberOfTapsRequired = 1;
  int numberOfTouchesRequired = 1;
};

// Fires with Began once the finger has stayed `minimumPressDuration`
// seconds, then with Ended when it lifts.
class LongPressGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  double minimumPressDuration = 0.5;
};

}  // namespace platform::ui
