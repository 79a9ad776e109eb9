#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Timer.h"

namespace platform {

// The main thread's run loop: posted tasks and timers, on one clock.
// One instance for the process (`main()`); the thread that attaches to it is
// the main thread. Work threads hand results over with `post` (async) or
// `sync`. Tests switch the clock to virtual time and call `advance`, which
// fires what falls due in time order, so that no test sleeps.
class RunLoop {
 public:
  using Task = std::function<void()>;

  static RunLoop& main();

  // The calling thread becomes the main thread (first use attaches implicitly).
  void attachToCurrentThread();
  bool isMainThread() const;

  Clock& clock() { return clock_; }
  Clock::Duration now() const { return clock_.now(); }

  // Queues a task for the main thread; safe from any thread.
  void post(Task task);
  // Runs a task on the main thread and waits for it; inline when already there.
  void sync(const Task& task);
  // One-shot delayed task on the run loop's clock ("wait N s, then ...").
  std::shared_ptr<Timer> after(Seconds delay, Task task);

  // Runs queued tasks and due timers; when there was nothing to do, waits up
  // to `maxWait` (real time) for work. Returns whether anything ran.
  bool runOnce(Seconds maxWait = Seconds(0));
  // One pass without waiting that fires a repeating timer only when it was
  // due by `repeatsDueBy`, and at most `maxTimers` timers (queued tasks and
  // due one-shot timers run as in `runOnce`). A front-end that runs passes
  // until nothing is left passes the time it began: what was due then runs
  // once, and a timer that keeps falling due (its action blocks as long as
  // its interval) waits for the next round instead of holding the
  // front-end. A front-end that reads input between passes fires one timer
  // a pass, or none (the queued tasks alone): each task or timer may block
  // for a whole request. Returns whether anything ran.
  bool runPass(Clock::Duration repeatsDueBy, size_t maxTimers = SIZE_MAX);
  // Runs until `done()` holds or `timeout` of real time has passed.
  bool runUntil(const std::function<bool()>& done, Seconds timeout = Seconds(10));
  // Runs until `stop()`.
  void run();
  void stop();

  // Virtual clock: moves time by `d`, firing the timers that fall due in order
  // and running the tasks they post.
  void advance(Seconds d);

  // Time from now until the earliest timer is due (zero when one is overdue);
  // none without timers. Main thread: a front-end waits for input that long.
  std::optional<Seconds> timeToNextTimer() const;
  // Called, on the posting thread, after every `post`: a front-end that waits
  // for input in a loop of its own wakes up for the task. Set before work
  // threads start; empty by default. Any thread.
  void setWakeHandler(std::function<void()> wake);

  // Drops every queued task and timer (tests, between cases).
  void reset();
  size_t pendingTimers() const;

 private:
  friend class Timer;
  RunLoop() = default;
  void schedule(const std::shared_ptr<Timer>& timer);
  bool runPosted();
  std::shared_ptr<Timer> nextDue(Clock::Duration limit, Clock::Duration repeatsLimit);
  std::shared_ptr<Timer> earliest() const;

  Clock clock_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> tasks_;
  std::vector<std::shared_ptr<Timer>> timers_;  // main thread only
  unsigned long long sequence_ = 0;
  // Read without the lock: the main-thread checks ask for it while the lock
  // is held (reset invalidates its timers under it).
  std::atomic<std::thread::id> mainThread_{};
  std::atomic<bool> attached_{false};
  std::atomic<bool> stopped_{false};
  std::function<void()> wakeHandler_;
};

}  // namespace platform
