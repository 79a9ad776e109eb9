/*
 * Keeps either real time since construction on the steady clock or a frozen virtual reading that
 * only advanceTo moves, and lets threads sleep against either. One mutex guards the mode, the
 * reading and the virtual sleepers' deadlines. moved_ wakes the sleepers on each mode switch and
 * advance.
 */
#include "platform/core/Clock.h"

#include <iterator>

namespace platform {

Clock::Clock() : origin_(std::chrono::steady_clock::now()) {}

Clock::Duration Clock::realNow() const {
  return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - origin_);
}

Clock::Duration Clock::now() const {
  std::lock_guard lock(mutex_);
  return virtual_ ? virtualNow_ : realNow();
}

bool Clock::isVirtual() const {
  std::lock_guard lock(mutex_);
  return virtual_;
}

void Clock::setVirtual(bool on) {
  std::lock_guard lock(mutex_);
  if (on && !virtual_) virtualNow_ = realNow();
  // Shifting the origin makes real time resume from the virtual reading. If virtual time was left
  // at 10 s, the clock reads 10 s just after the switch and counts on from there.
  if (!on && virtual_) origin_ = std::chrono::steady_clock::now() - virtualNow_;
  virtual_ = on;
  moved_.notify_all();
}

void Clock::advanceTo(Duration t) {
  {
    std::lock_guard lock(mutex_);
    if (!virtual_ || t <= virtualNow_) return;
    virtualNow_ = t;
  }
  moved_.notify_all();
}

void Clock::sleepFor(Duration d) {
  std::unique_lock lock(mutex_);
  // The deadline is fixed in the mode that is on at the call. The loop checks again after each
  // wake, so a mode switch or a spurious wake-up does not end the sleep early.
  const Duration deadline = (virtual_ ? virtualNow_ : realNow()) + d;
  while (true) {
    if (virtual_) {
      if (virtualNow_ >= deadline) return;
      const auto sleeper = sleeperDeadlines_.insert(deadline);
      moved_.wait(lock);
      sleeperDeadlines_.erase(sleeper);
    } else {
      const Duration left = deadline - realNow();
      if (left <= Duration::zero()) return;
      moved_.wait_for(lock, left);
    }
  }
}

int Clock::virtualSleepers() const {
  std::lock_guard lock(mutex_);
  // upper_bound skips deadlines that have already come, so a sleeper that has been woken but has
  // not yet run is not counted.
  return static_cast<int>(std::distance(sleeperDeadlines_.upper_bound(virtualNow_), sleeperDeadlines_.end()));
}

std::optional<Clock::Duration> Clock::nextVirtualWake() const {
  std::lock_guard lock(mutex_);
  auto next = sleeperDeadlines_.upper_bound(virtualNow_);
  if (next == sleeperDeadlines_.end()) return std::nullopt;
  return *next;
}

}  // namespace platform
