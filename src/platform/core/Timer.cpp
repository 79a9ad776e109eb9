#include "platform/core/Timer.h"

#include "platform/core/RunLoop.h"
#include "platform/core/ThreadCheck.h"

namespace platform {

Timer::Timer(Seconds interval, bool repeats, Action action)
    : interval_(interval), repeats_(repeats), action_(std::move(action)) {}

std::shared_ptr<Timer> Timer::scheduled(Seconds interval, bool repeats, Action action) {
  BUSRIDER_MAIN_THREAD_ONLY();
  std::shared_ptr<Timer> timer(new Timer(interval, repeats, std::move(action)));
  RunLoop::main().schedule(timer);
  return timer;
}

void Timer::fire() {
  BUSRIDER_MAIN_THREAD_ONLY();
  if (!valid_) return;
  // Keep the timer (and its action's captures) alive while the action runs,
  // even when the action invalidates it.
  auto self = shared_from_this();
  Action action = action_;
  if (!repeats_) invalidate();
  if (action) action(*this);
}

void Timer::invalidate() {
  BUSRIDER_MAIN_THREAD_ONLY();
  if (!valid_) return;
  valid_ = false;
  action_ = nullptr;  // releases whatever the action holds
}

}  // namespace platform
