#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/core/Clock.h"

namespace platform {

// Work threads: started with a name (the selector name of the body, such as
// "updateCity:"), detached, and ending by themselves. A work thread never
// touches a view; it hands its result to RunLoop::main().post/sync. A
// program waits for them all (`waitForAll`) before it returns from main:
// the exit's destructors must not run under a thread still at work.
class Thread {
 public:
  // Starts `body` on a new thread named `name`. The thread counts as running
  // from before this returns until it has ended and let go of what `body`
  // holds. Throws std::system_error when no thread is to be had; nothing is
  // counted then.
  static void detachNew(const std::string& name, std::function<void()> body);
  // Starts `body` on a new thread named `name` that the caller joins: a piece
  // of work split over threads, all waited for before the work returns (so
  // not counted as running). Throws std::system_error when no thread is to
  // be had.
  static std::thread startJoinable(const std::string& name, std::function<void()> body);
  // Sleeps on the run loop's clock (virtual in tests), on any thread.
  static void sleep(Seconds s);
  // Work threads started here that have not yet ended (tests wait for 0).
  static int running();
  // Waits up to `timeout` of real time until no work thread runs; true then.
  // On the main thread the run loop runs meanwhile (a work thread may be
  // waiting for it in `sync`) and a virtual clock moves along (one may sleep
  // on it).
  static bool waitForAll(Seconds timeout);
  // Name of the calling thread as given to detachNew ("main" on the main thread).
  static std::string currentName();
};

// Tests of what the app does without a thread to be had: while one lives,
// only `starts` more threads may be started (by detachNew, startJoinable or a
// handle); every start after those fails as when the system has no thread to
// give. Made and dropped on the main thread, one at a time.
class ThreadStartLimit {
 public:
  explicit ThreadStartLimit(int starts);
  ~ThreadStartLimit();
  ThreadStartLimit(const ThreadStartLimit&) = delete;
  ThreadStartLimit& operator=(const ThreadStartLimit&) = delete;
};

// A work thread that can be asked whether it has finished: made with its name
// and body, started once with `start`. Before the start it is neither
// executing nor finished, so a screen that holds a handle made a moment
// before the start (a thread due in one second) already counts it as running.
// The body runs detached, as with Thread::detachNew. Made and read on any
// thread; whoever made it holds it by std::shared_ptr.
class ThreadHandle {
 public:
  ThreadHandle(std::string name, std::function<void()> body);
  ThreadHandle(const ThreadHandle&) = delete;
  ThreadHandle& operator=(const ThreadHandle&) = delete;

  // Starts the body on a new thread; a second call does nothing. Throws
  // std::system_error when no thread is to be had; the handle is then as
  // before the call.
  void start();
  const std::string& name() const { return name_; }
  bool isExecuting() const { return state_.load() == kExecuting; }
  bool isFinished() const { return state_.load() == kFinished; }

  // Makes a handle and starts it.
  static std::shared_ptr<ThreadHandle> startNew(const std::string& name, std::function<void()> body);

 private:
  enum State { kNew, kExecuting, kFinished };
  std::string name_;
  std::function<void()> body_;
  // Shared with the running body, so that the handle may go before the thread ends.
  std::shared_ptr<std::atomic<int>> stateRef_;
  std::atomic<int>& state_;
};

}  // namespace platform
