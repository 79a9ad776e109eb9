/*
 * Turns pointer events into taps, drags, long presses and control touches, keeping its state in
 * pressed_, dragging_, longPressed_ and control_ between calls. press records where and when the
 * pointer went down and hit-tests the app's window for a control. move marks a drag once the
 * pointer strays far enough. tick, called from the front-end's loop, fires a long press while the
 * pointer is held. release settles the outcome. timeToLongPress tells the loop how long it may
 * wait before tick. move, release and tick do nothing until a press has come.
 */
#include "app/TouchTracker.h"

#include <cmath>

#include "app/ScreenDriver.h"
#include "platform/ui/Control.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

namespace app {

using platform::Point;

namespace {
constexpr double kWheelStep = 40;  // points of scrolling per wheel step

// Every ancestor is checked, not only the direct parent; any enclosing scroll view with scrolling
// enabled counts.
bool inScrollView(const platform::ui::View& v) {
  for (auto p = v.superview(); p; p = p->superview())
    if (auto sv = std::dynamic_pointer_cast<platform::ui::ScrollView>(p); sv && sv->isScrollEnabled()) return true;
  return false;
}
}  // namespace

bool TouchTracker::press(Point p, Clock::time_point at) {
  pressed_ = true;
  dragging_ = false;
  longPressed_ = false;
  start_ = last_ = p;
  startAt_ = at;
  control_.reset();
  // The state is reset before this check, so a press under an alert still arms release, which
  // sends it to driver_.tap; no control is hit-tested.
  if (driver_.alertShown()) return false;
  auto& app = driver_.app();
  app.layout();
  auto window = app.window();
  auto hit = window->hitTest(window->pointFromSuperview(p));
  control_ = std::dynamic_pointer_cast<platform::ui::Control>(hit);
  if (!control_) return false;
  app.touchDown(*control_);
  return true;
}

bool TouchTracker::move(Point p) {
  if (!pressed_) return false;
  last_ = p;
  // Once set, dragging_ stays set until the next press. Example: a start at (10,10) and a pointer
  // at (14,15) are about 6.4 points apart, more than 6, so it is a drag.
  if (!dragging_ && !longPressed_ && std::hypot(p.x - start_.x, p.y - start_.y) > kDragDistance) dragging_ = true;
  return false;
}

bool TouchTracker::release(Point p, Clock::time_point at) {
  if (!pressed_) return false;
  move(p);
  pressed_ = false;
  auto control = std::move(control_);
  // tick has already delivered the long press, so the release only ends it.
  if (longPressed_) return true;
  if (driver_.alertShown()) return driver_.tap(p);
  // Covers a hold whose tick never ran before the release; off a control only, and with the real
  // length of the hold.
  if (!dragging_ && at - startAt_ >= std::chrono::duration<double>(kLongPressSeconds) && !control)
    return driver_.longPress(start_, std::chrono::duration<double>(at - startAt_).count());
  if (control) {
    // A drag that starts on a control in a list moves the list instead;
    // anywhere else the control keeps the touch to its end.
    const bool scrolls = dragging_ && inScrollView(*control);
    const bool inside = control->pointInside(control->convertPointFromWindow(p));
    // The touch-up counts as inside only when the pointer ended within the control and the list
    // did not take the drag.
    driver_.app().touchUp(*control, inside && !scrolls);
    if (!scrolls) return true;
  }
  // The drag is delivered whole at the release, as the offset from the start point.
  if (dragging_) return driver_.drag(start_, {p.x - start_.x, p.y - start_.y});
  return driver_.tap(start_);
}

bool TouchTracker::tick(Clock::time_point now) {
  if (!pressed_ || dragging_ || longPressed_ || control_ || driver_.alertShown()) return false;
  if (now - startAt_ < std::chrono::duration<double>(kLongPressSeconds)) return false;
  longPressed_ = true;
  return driver_.longPress(start_, kLongPressSeconds);
}

std::optional<std::chrono::milliseconds> TouchTracker::timeToLongPress(Clock::time_point now) const {
  if (!pressed_ || dragging_ || longPressed_ || control_) return std::nullopt;
  const auto due =
      startAt_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kLongPressSeconds));
  // Zero when overdue, so the caller calls tick at once.
  if (now >= due) return std::chrono::milliseconds(0);
  // Rounded up so the wait never ends before the long press is due; for example, 0.3 ms left gives
  // 1 ms.
  return std::chrono::ceil<std::chrono::milliseconds>(due - now);
}

bool TouchTracker::wheel(Point at, double steps) {
  // The wheel is ignored while the pointer is held; one step up is a drag of +40 points in y at
  // the pointer.
  if (pressed_ || steps == 0) return false;
  return driver_.drag(at, {0, steps * kWheelStep});
}

}  // namespace app
