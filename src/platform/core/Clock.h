#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>

namespace platform {

// Seconds as the platform counts them (timer intervals, time-outs, delays).
using Seconds = std::chrono::duration<double>;

// The run loop's clock: real (steady) time in the app, virtual time in tests.
// Owned by the RunLoop; readable and sleepable from any thread. Virtual time
// moves only when the main run loop advances it, which wakes every sleeper
// whose deadline has come.
class Clock {
 public:
  using Duration = std::chrono::nanoseconds;

  Clock();
  Clock(const Clock&) = delete;
  Clock& operator=(const Clock&) = delete;

  Duration now() const;
  bool isVirtual() const;
  // Switching to virtual time starts it at the current reading.
  void setVirtual(bool on);
  // Virtual clock only: moves time forward to `t` (never backwards).
  void advanceTo(Duration t);
  // Blocks the calling thread until the clock has moved by `d`.
  void sleepFor(Duration d);
  // Threads asleep on virtual time whose wake-up time has not come: a driver
  // that moves virtual time waits until every busy work thread sleeps so (or
  // has ended), and moves it no further than the earliest wake-up.
  int virtualSleepers() const;
  std::optional<Duration> nextVirtualWake() const;

 private:
  Duration realNow() const;

  mutable std::mutex mutex_;
  std::condition_variable moved_;
  std::chrono::steady_clock::time_point origin_;
  bool virtual_ = false;
  Duration virtualNow_{0};
  std::multiset<Duration> sleeperDeadlines_;
};

inline Clock::Duration toDuration(Seconds s) { return std::chrono::duration_cast<Clock::Duration>(s); }

}  // namespace platform
