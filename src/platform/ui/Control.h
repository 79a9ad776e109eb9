#pragma once

#include <utility>
#include <vector>

#include "platform/ui/View.h"

namespace platform::ui {

enum class ControlEvent : unsigned {
  TouchDown = 1u << 0,
  TouchDownRepeat = 1u << 1,
  TouchDragInside = 1u << 2,
  TouchDragOutside = 1u << 3,
  TouchUpInside = 1u << 6,
  TouchUpOutside = 1u << 7,
  TouchCancel = 1u << 8,
  ValueChanged = 1u << 12,
  EditingDidBegin = 1u << 16,
  EditingChanged = 1u << 17,
  EditingDidEnd = 1u << 18,
  EditingDidEndOnExit = 1u << 19,
  AllTouchEvents = 0x0FFFu,
  AllEvents = 0xFFFFFFFFu,
};
constexpr ControlEvent operator|(ControlEvent a, ControlEvent b) {
  return static_cast<ControlEvent>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool any(ControlEvent a, ControlEvent b) {
  return (static_cast<unsigned>(a) & static_cast<unsigned>(b)) != 0;
}

enum class ControlState : unsigned { Normal = 0, Highlighted = 1, Disabled = 2, Selected = 4 };

// A view that turns touches into control events (touch down, touch up
// inside, value changed, ...) and sends each to the actions registered for
// it, in registration order. Touches end in the control; they do not go on
// up the responder chain.
class Control : public View {
 public:
  using View::View;

  void addTarget(Action action, ControlEvent events);
  template <class T, class F>
  void addTarget(T* target, F fn, ControlEvent events) {
    addTarget(targetAction(target, fn), events);
  }
  void removeAllTargets() { targets_.clear(); }
  void sendActionsForControlEvents(ControlEvent events);
  bool hasActionsFor(ControlEvent events) const;

  bool isEnabled() const { return enabled_; }
  void setEnabled(bool on) { enabled_ = on; }
  bool isSelected() const { return selected_; }
  void setSelected(bool on) { selected_ = on; }
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool on) { highlighted_ = on; }
  ControlState state() const;

  void touchesBegan_withEvent(const TouchSet& touches, const Event* event) override;
  void touchesMoved_withEvent(const TouchSet& touches, const Event* event) override;
  void touchesEnded_withEvent(const TouchSet& touches, const Event* event) override;
  void touchesCancelled_withEvent(const TouchSet& touches, const Event* event) override;
  std::shared_ptr<View> hitTest(Point p) override;

 protected:
  // A completed tap inside the control (after TouchUpInside was sent);
  // switches and segments change their value here.
  virtual void tappedAt(Point p) { (void)p; }

 private:
  std::vector<std::pair<ControlEvent, Action>> targets_;
  bool enabled_ = true;
  bool selected_ = false;
  bool highlighted_ = false;
  bool tracking_ = false;
};

}  // namespace platform::ui
