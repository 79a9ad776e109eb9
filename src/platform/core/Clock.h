#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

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

 private:
  Duration realNow() const;

  mutable std::mutex mutex_;
  std::condition_variable moved_;
  std::chrono::steady_clock::time_point origin_;
  bool virtual_ = false;
  Duration virtualNow_{0};
};

inline Clock::Duration toDuration(Seconds s) {
  return std::chrono::duration_cast<Clock::Duration>(s);
}

}  // namespace platform
