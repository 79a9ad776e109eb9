#include "app/TimeDriver.h"

#include <algorithm>
#include <chrono>

#include "platform/core/RunLoop.h"
#include "platform/core/Thread.h"

namespace app {

using platform::Seconds;

TimeDriver::TimeDriver(bool virtualClock) : virtual_(virtualClock) {
  if (virtual_) platform::RunLoop::main().clock().setVirtual(true);
}

bool TimeDriver::settle(std::optional<platform::Clock::Duration> repeatsDueBy, Seconds limit) {
  auto& loop = platform::RunLoop::main();
  const auto deadline = std::chrono::steady_clock::now() + platform::toDuration(limit);
  // What is due now runs once: a repeating timer that falls due again on the
  // way (its action blocked on a slow server as long as its interval) waits
  // for the next command, rather than holding this one for ever.
  const auto dueBy = repeatsDueBy.value_or(loop.now());
  while (true) {
    // What is due now, and what that posts, a bounded number of rounds.
    for (int i = 0; i < 1000 && loop.runPass(dueBy); ++i) {
    }
    if (!virtual_) return true;
    if (platform::Thread::running() <= loop.clock().virtualSleepers()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // A work thread is busy (a request, a download): wait for its post.
    loop.runOnce(Seconds(0.002));
  }
}

bool TimeDriver::wait(Seconds seconds) {
  auto& loop = platform::RunLoop::main();
  if (!virtual_) {
    const auto until = std::chrono::steady_clock::now() + platform::toDuration(seconds);
    for (auto now = std::chrono::steady_clock::now(); now < until && !stopped_; now = std::chrono::steady_clock::now())
      loop.runOnce(std::min(Seconds(0.05), std::chrono::duration_cast<Seconds>(until - now)));
    return settle();
  }
  auto& clock = loop.clock();
  const auto target = clock.now() + platform::toDuration(seconds);
  bool rested = true;
  while (true) {
    rested = settle() && rested;
    const auto now = clock.now();
    if (now >= target || stopped_) break;
    // Straight to the next thing due: a timer, a sleeper's wake-up, the end.
    auto next = target;
    if (auto t = loop.timeToNextTimer()) next = std::min(next, now + platform::toDuration(*t));
    if (auto w = clock.nextVirtualWake()) next = std::min(next, *w);
    const auto step = std::chrono::duration_cast<Seconds>(std::max(next - now, platform::Clock::Duration(1)));
    if (follower_) follower_(step);
    loop.advance(step);
  }
  return rested;
}

}  // namespace app
