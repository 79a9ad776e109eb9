#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include "platform/graphics/Geometry.h"

namespace platform::ui {
class Control;
}

namespace app {

class ScreenDriver;

// Turns a pointer (the window's mouse) into the rider's touches. A press and
// release in place is a tap; on a control the press is its touch-down (its
// touch-down actions fire at once) and the release its touch-up, inside or
// outside it; held still for half a second it is a long press; moved further
// than a few points it becomes a drag of the scroll view under it (a page
// drag on a paging one), delivered when the pointer comes up. While an alert
// is on show only its buttons take taps. Main thread; owned by the window
// front-end.
class TouchTracker {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr double kDragDistance = 6;  // points
  static constexpr double kLongPressSeconds = 0.5;

  explicit TouchTracker(ScreenDriver& driver) : driver_(driver) {}

  // Each answers whether the screen may have changed.
  bool press(platform::Point p, Clock::time_point at);
  bool move(platform::Point p);
  bool release(platform::Point p, Clock::time_point at);
  // Delivers the long press once the pointer has been held still long enough.
  bool tick(Clock::time_point now);
  // How long until tick has a long press to deliver; none when nothing waits.
  std::optional<std::chrono::milliseconds> timeToLongPress(Clock::time_point now) const;
  // A scroll of the mouse wheel at a point, in wheel steps (up is positive).
  bool wheel(platform::Point at, double steps);
  bool isPressed() const { return pressed_; }

 private:
  ScreenDriver& driver_;
  bool pressed_ = false;
  bool dragging_ = false;
  bool longPressed_ = false;
  platform::Point start_;
  platform::Point last_;
  Clock::time_point startAt_;
  std::shared_ptr<platform::ui::Control> control_;
};

}  // namespace app
