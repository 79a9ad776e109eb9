#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Clock.h"

namespace platform {

// Work threads: started with a name (the selector name of the body, such as
// "updateCity:"), detached, and ending by themselves. A work thread never
// touches a view; it hands its result to RunLoop::main().post/sync.
class Thread {
 public:
  static void detachNew(const std::string& name, std::function<void()> body);
  // Sleeps on the run loop's clock (virtual in tests), on any thread.
  static void sleep(Seconds s);
  // Work threads started here that have not yet ended (tests wait for 0).
  static int running();
  // Name of the calling thread as given to detachNew ("main" on the main thread).
  static std::string currentName();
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

  // Starts the body on a new thread; a second call does nothing.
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
