#include "platform/core/Thread.h"

#include <pthread.h>

#include <atomic>
#include <thread>

#include "platform/core/Console.h"
#include "platform/core/RunLoop.h"

namespace platform {
namespace {
std::atomic<int> g_running{0};
thread_local std::string t_name;
}  // namespace

void Thread::detachNew(const std::string& name, std::function<void()> body) {
  ++g_running;
  std::thread([name, body = std::move(body)] {
    t_name = name;
    pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
    try {
      body();
    } catch (const std::exception& e) {
      // Nothing may escape a work thread; the failure is reported and the thread ends.
      Console::print(name + " " + e.what());
    }
    --g_running;
  }).detach();
}

ThreadHandle::ThreadHandle(std::string name, std::function<void()> body)
    : name_(std::move(name)),
      body_(std::move(body)),
      stateRef_(std::make_shared<std::atomic<int>>(kNew)),
      state_(*stateRef_) {}

void ThreadHandle::start() {
  int expected = kNew;
  if (!state_.compare_exchange_strong(expected, kExecuting)) return;
  auto state = stateRef_;
  Thread::detachNew(name_, [state, body = std::move(body_)] {
    // The flag turns even when the body throws (detachNew reports the exception).
    struct Finish {
      std::shared_ptr<std::atomic<int>> s;
      ~Finish() { s->store(kFinished); }
    } finish{state};
    if (body) body();
  });
}

std::shared_ptr<ThreadHandle> ThreadHandle::startNew(const std::string& name, std::function<void()> body) {
  auto handle = std::make_shared<ThreadHandle>(name, std::move(body));
  handle->start();
  return handle;
}

void Thread::sleep(Seconds s) { RunLoop::main().clock().sleepFor(toDuration(s)); }

int Thread::running() { return g_running.load(); }

std::string Thread::currentName() {
  if (!t_name.empty()) return t_name;
  return RunLoop::main().isMainThread() ? "main" : "";
}

}  // namespace platform
