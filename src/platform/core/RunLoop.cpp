/*
 * Drives the main thread with a task queue that any thread fills and a timer list, both under one
 * mutex, on a clock that may be virtual. runPass empties the queue and fires due timers earliest
 * first, with ties broken by scheduling order. runOnce adds a condition-variable wait when nothing
 * ran. run, runUntil and advance loop over runOnce.
 */
#include "platform/core/RunLoop.h"

#include <algorithm>
#include <future>

namespace platform {

RunLoop& RunLoop::main() {
  // The loop is never deleted, so no destructor runs at exit; the first thread to call main()
  // becomes the main thread.
  static RunLoop* loop = [] {
    auto* l = new RunLoop();  // lives as long as the process
    l->attachToCurrentThread();
    return l;
  }();
  return *loop;
}

void RunLoop::attachToCurrentThread() {
  std::lock_guard lock(mutex_);
  mainThread_ = std::this_thread::get_id();
  attached_ = true;
}

bool RunLoop::isMainThread() const { return mainThread_.load() == std::this_thread::get_id(); }

void RunLoop::post(Task task) {
  std::function<void()> wakeHandler;
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    // The handler is copied under the lock and called after it is released, so a handler that
    // posts again does not deadlock on mutex_.
    wakeHandler = wakeHandler_;
  }
  wake_.notify_all();
  if (wakeHandler) wakeHandler();
}

void RunLoop::setWakeHandler(std::function<void()> wake) {
  std::lock_guard lock(mutex_);
  wakeHandler_ = std::move(wake);
}

std::optional<Seconds> RunLoop::timeToNextTimer() const {
  auto t = earliest();
  if (!t) return std::nullopt;
  const auto left = t->fireAt_ - clock_.now();
  return left > Clock::Duration(0) ? std::chrono::duration_cast<Seconds>(left) : Seconds(0);
}

void RunLoop::sync(const Task& task) {
  if (isMainThread()) {
    task();
    return;
  }
  std::promise<void> done;
  auto finished = done.get_future();
  // The lambda captures locals by reference; the wait below keeps them alive until it has run.
  post([&] {
    task();
    done.set_value();
  });
  finished.wait();
}

std::shared_ptr<Timer> RunLoop::after(Seconds delay, Task task) {
  return Timer::scheduled(delay, false, [task = std::move(task)](Timer&) { task(); });
}

void RunLoop::schedule(const std::shared_ptr<Timer>& timer) {
  timer->fireAt_ = clock_.now() + toDuration(timer->interval_);
  {
    std::lock_guard lock(mutex_);
    // sequence_ orders timers due at the same instant: the one scheduled first fires first.
    timer->sequence_ = ++sequence_;
    timers_.push_back(timer);
  }
  wake_.notify_all();
}

bool RunLoop::runPosted() {
  std::deque<Task> batch;
  {
    std::lock_guard lock(mutex_);
    // Swapping out the whole queue means tasks posted by these tasks wait for the next runPosted,
    // not this one.
    batch.swap(tasks_);
  }
  for (auto& t : batch) t();
  return !batch.empty();
}

std::shared_ptr<Timer> RunLoop::earliest() const {
  std::lock_guard lock(mutex_);
  std::shared_ptr<Timer> best;
  for (const auto& t : timers_) {
    if (!t->valid_) continue;
    if (!best || t->fireAt_ < best->fireAt_ || (t->fireAt_ == best->fireAt_ && t->sequence_ < best->sequence_))
      best = t;
  }
  return best;
}

std::shared_ptr<Timer> RunLoop::nextDue(Clock::Duration limit, Clock::Duration repeatsLimit) {
  std::lock_guard lock(mutex_);
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const auto& t) { return !t->valid_; }),
                timers_.end());
  std::shared_ptr<Timer> best;
  for (const auto& t : timers_) {
    // A repeating timer counts as due only by the earlier of the two limits, so runPass can hold
    // it back while one-shots due now still fire.
    if (t->fireAt_ > (t->repeats_ ? std::min(limit, repeatsLimit) : limit)) continue;
    if (!best || t->fireAt_ < best->fireAt_ || (t->fireAt_ == best->fireAt_ && t->sequence_ < best->sequence_))
      best = t;
  }
  return best;
}

bool RunLoop::runPass(Clock::Duration repeatsDueBy, size_t maxTimers) {
  bool ran = runPosted();
  const auto now = clock_.now();
  // Fire every timer due now, each once, in time order.
  for (size_t fired = 0; fired < maxTimers; ++fired) {
    auto t = nextDue(now, repeatsDueBy);
    if (!t) break;
    if (t->repeats_) {
      const auto step = std::max(toDuration(t->interval_), Clock::Duration(1));
      t->fireAt_ += step;
      // Example: with interval 1 s, fireAt_ 10 s and now 13.5 s, 11 s is still past, so the next
      // firing is 14.5 s instead of three catch-up firings.
      if (t->fireAt_ <= now) t->fireAt_ = now + step;  // skip missed ticks
    }
    t->fire();  // a one-shot timer is spent before its action runs
    if (t->repeats_) {
      // An action that overran its interval (a request to a slow server
      // blocks the main thread) leaves a whole interval before the next
      // firing: the rider's input and the other timers get their turn.
      const auto ended = clock_.now();
      if (t->fireAt_ <= ended) t->fireAt_ = ended + std::max(toDuration(t->interval_), Clock::Duration(1));
    }
    ran = true;
    ran |= runPosted();
  }
  return ran;
}

bool RunLoop::runOnce(Seconds maxWait) {
  const bool ran = runPass(Clock::Duration::max());
  if (ran || maxWait <= Seconds(0)) return ran;

  const auto now = clock_.now();
  std::unique_lock lock(mutex_);
  auto wait = toDuration(maxWait);
  // Under a virtual clock, time moves only through advance, so timers do not shorten the real
  // wait.
  if (!clock_.isVirtual()) {
    for (const auto& t : timers_)
      if (t->valid_) wait = std::min(wait, std::max(Clock::Duration(0), t->fireAt_ - now));
  }
  wake_.wait_for(lock, wait, [&] { return !tasks_.empty() || stopped_; });
  lock.unlock();
  // After a wait only posted tasks run; timers that came due meanwhile wait for the next call.
  return runPosted();
}

bool RunLoop::runUntil(const std::function<bool()>& done, Seconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + toDuration(timeout);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    runOnce(Seconds(0.01));
  }
  return true;
}

void RunLoop::run() {
  stopped_ = false;
  while (!stopped_) runOnce(Seconds(0.5));
}

void RunLoop::stop() {
  stopped_ = true;
  wake_.notify_all();
}

void RunLoop::advance(Seconds d) {
  const auto target = clock_.now() + toDuration(d);
  runPosted();
  while (true) {
    auto t = earliest();
    if (!t || t->fireAt_ > target) break;
    // Time jumps to each timer's due time before it runs, so an action reading now() sees its own
    // due time.
    clock_.advanceTo(t->fireAt_);
    runOnce();
  }
  clock_.advanceTo(target);
  runOnce();
}

void RunLoop::reset() {
  std::lock_guard lock(mutex_);
  tasks_.clear();
  for (auto& t : timers_) t->invalidate();
  timers_.clear();
}

size_t RunLoop::pendingTimers() const {
  std::lock_guard lock(mutex_);
  return static_cast<size_t>(std::count_if(timers_.begin(), timers_.end(), [](const auto& t) { return t->valid_; }));
}

}  // namespace platform
