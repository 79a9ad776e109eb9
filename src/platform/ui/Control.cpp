/*
 * Turns a tracked touch into control events and sends each event to the registered actions whose
 * mask overlaps it. Began starts tracking and highlights the control. Moved makes the highlight
 * follow whether the finger is inside. Ended or cancelled stop tracking, and only a touch that
 * ends inside sends TouchUpInside and then calls tappedAt. A disabled control neither starts
 * tracking nor is hit.
 */
#include "platform/ui/Control.h"

namespace platform::ui {

void Control::addTarget(Action action, ControlEvent events) {
  if (action) targets_.emplace_back(events, std::move(action));
}

void Control::sendActionsForControlEvents(ControlEvent events) {
  auto keep = weak_from_this().lock();  // an action may remove the control
  // Actions run over a copy, so an action that adds or removes targets does not disturb the loop.
  auto targets = targets_;
  for (auto& [mask, action] : targets)
    if (any(mask, events)) action(this);
}

// True when any target's mask shares a bit with events; e.g. a target added for AllTouchEvents
// (0x0FFF) answers for TouchUpInside (bit 6).
bool Control::hasActionsFor(ControlEvent events) const {
  for (auto& t : targets_)
    if (any(t.first, events)) return true;
  return false;
}

ControlState Control::state() const {
  // Flags combine as bits: disabled and selected give 2 | 4 = 6.
  unsigned s = 0;
  if (highlighted_) s |= static_cast<unsigned>(ControlState::Highlighted);
  if (!enabled_) s |= static_cast<unsigned>(ControlState::Disabled);
  if (selected_) s |= static_cast<unsigned>(ControlState::Selected);
  return static_cast<ControlState>(s);
}

std::shared_ptr<View> Control::hitTest(Point p) {
  // A disabled control swallows nothing: touches fall to what lies beneath.
  if (!enabled_) return nullptr;
  return View::hitTest(p);
}

void Control::touchesBegan_withEvent(const TouchSet&, const Event*) {
  if (!enabled_) return;
  tracking_ = true;
  highlighted_ = true;
  sendActionsForControlEvents(ControlEvent::TouchDown);
}

void Control::touchesMoved_withEvent(const TouchSet& touches, const Event*) {
  if (!tracking_ || touches.empty()) return;
  const bool inside = pointInside(touches.front().locationInView(this));
  highlighted_ = inside;
  sendActionsForControlEvents(inside ? ControlEvent::TouchDragInside : ControlEvent::TouchDragOutside);
}

void Control::touchesEnded_withEvent(const TouchSet& touches, const Event*) {
  if (!tracking_) return;
  tracking_ = false;
  highlighted_ = false;
  const Point p = touches.empty() ? Point{} : touches.front().locationInView(this);
  if (!touches.empty() && pointInside(p)) {
    // Keeps the control alive through its actions, so tappedAt still runs on it.
    auto keep = weak_from_this().lock();
    sendActionsForControlEvents(ControlEvent::TouchUpInside);
    tappedAt(p);
  } else {
    sendActionsForControlEvents(ControlEvent::TouchUpOutside);
  }
}

void Control::touchesCancelled_withEvent(const TouchSet&, const Event*) {
  if (!tracking_) return;
  tracking_ = false;
  highlighted_ = false;
  sendActionsForControlEvents(ControlEvent::TouchCancel);
}

}  // namespace platform::ui
