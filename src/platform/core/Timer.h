#pragma once

#include <functional>
#include <memory>

#include "platform/core/Clock.h"

namespace platform {

class RunLoop;

// A timer of the main run loop (target/action in closure form). The run loop
// keeps a scheduled timer, and so whatever its action holds, alive until it is
// invalidated; a one-shot timer invalidates itself after firing. Created and
// used on the main thread only.
class Timer : public std::enable_shared_from_this<Timer> {
 public:
  using Action = std::function<void(Timer&)>;

  // Schedules a timer on the main run loop; it first fires `interval` from now.
  static std::shared_ptr<Timer> scheduled(Seconds interval, bool repeats, Action action);

  // Runs the action now (does nothing once invalid). A repeating timer keeps
  // its schedule; a one-shot timer is used up, as when it falls due: it is
  // invalid before its action runs and the run loop never fires it again.
  void fire();
  void invalidate();
  bool isValid() const { return valid_; }
  bool repeats() const { return repeats_; }
  Seconds timeInterval() const { return interval_; }

 private:
  friend class RunLoop;
  Timer(Seconds interval, bool repeats, Action action);

  Seconds interval_;
  bool repeats_;
  Action action_;
  bool valid_ = true;
  Clock::Duration fireAt_{0};
  unsigned long long sequence_ = 0;  // keeps timers due at the same time in schedule order
};

}  // namespace platform
