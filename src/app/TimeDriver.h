#pragma once

#include <functional>
#include <optional>

#include "platform/core/Clock.h"

namespace app {

// Moves the app's time for the script front-end. On the real clock a wait
// runs the run loop for that long. On the virtual clock time moves only while
// the app is at rest (no task queued, every work thread asleep on the clock
// or ended), and then straight to the next thing due: a timer or a sleeping
// thread's wake-up. A script of a ten-minute ride so takes about a second,
// while every request that the ride makes still completes. Main thread;
// made by main() for the script run.
class TimeDriver {
 public:
  // Puts the main run loop's clock on virtual time when asked.
  explicit TimeDriver(bool virtualClock);

  bool isVirtual() const { return virtual_; }
  // Told of each step virtual time takes, before the app's timers of the new
  // moment run (a bus-data server's clock follows it this way).
  void setFollower(std::function<void(platform::Seconds)> follower) { follower_ = std::move(follower); }
  // Runs what is due now; a repeating timer only when it was due by
  // `repeatsDueBy` (default: now). On virtual time it also waits (in real
  // time, up to `limit`) for busy work threads to come to rest; false when
  // they did not.
  bool settle(std::optional<platform::Clock::Duration> repeatsDueBy = std::nullopt,
              platform::Seconds limit = platform::Seconds(30));
  // Lets `seconds` of the app's time pass; false when, on virtual time, the
  // app's work did not come to rest on the way.
  bool wait(platform::Seconds seconds);
  // Ends a wait under way, and makes every later one end at once: the app
  // is ending (SIGTERM) and must not sit out the rest of a long wait.
  void stop() { stopped_ = true; }

 private:
  bool virtual_;
  bool stopped_ = false;
  std::function<void(platform::Seconds)> follower_;
};

}  // namespace app
