#include "platform/core/Thread.h"

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <system_error>

#include "platform/core/Console.h"
#include "platform/core/RunLoop.h"

namespace platform {
namespace {
std::atomic<int> g_running{0};
std::atomic<int> g_startsLeft{-1};  // under a ThreadStartLimit; -1: no limit
thread_local std::string t_name;

// Runs a thread's body; nothing it throws leaves the thread: the failure is
// reported and the thread ends.
void runReported(const std::string& name, const std::function<void()>& body) {
  try {
    body();
  } catch (const std::exception& e) {
    Console::print(name + " " + e.what());
  } catch (...) {
    Console::print(name + " failed");
  }
}

// A new thread named `name` running `run`, unless no thread is to be had.
std::thread startNamed(const std::string& name, std::function<void()> run) {
  for (int left = g_startsLeft.load(); left >= 0;) {
    if (left == 0) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again), name);
    if (g_startsLeft.compare_exchange_weak(left, left - 1)) break;
  }
  return std::thread([name, run = std::move(run)] {
    t_name = name;
    pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
    run();
  });
}
}  // namespace

void Thread::detachNew(const std::string& name, std::function<void()> body) {
  // Counted before the thread exists, so that whoever waits for the count
  // right after this call cannot miss a thread that has not yet begun; a
  // thread that cannot be started is taken off again.
  ++g_running;
  try {
    startNamed(name, [name, body = std::move(body)]() mutable {
      runReported(name, body);
      // The body goes (and what it holds: a store, a connection) before the
      // count says the thread ended: a waiter that sees none may end the process.
      body = nullptr;
      --g_running;
    }).detach();
  } catch (...) {
    --g_running;
    throw;
  }
}

std::thread Thread::startJoinable(const std::string& name, std::function<void()> body) {
  return startNamed(name, [name, body = std::move(body)] { runReported(name, body); });
}

ThreadHandle::ThreadHandle(std::string name, std::function<void()> body)
    : name_(std::move(name)),
      body_(std::move(body)),
      stateRef_(std::make_shared<std::atomic<int>>(kNew)),
      state_(*stateRef_) {}

void ThreadHandle::start() {
  int expected = kNew;
  if (!state_.compare_exchange_strong(expected, kExecuting)) return;
  try {
    Thread::detachNew(name_, [state = stateRef_, body = body_] {
      // The flag turns even when the body throws (detachNew reports the exception).
      struct Finish {
        std::shared_ptr<std::atomic<int>> s;
        ~Finish() { s->store(kFinished); }
      } finish{state};
      if (body) body();
    });
  } catch (...) {
    state_.store(kNew);  // never started: it may be started again
    throw;
  }
  body_ = nullptr;  // the thread holds it now
}

std::shared_ptr<ThreadHandle> ThreadHandle::startNew(const std::string& name, std::function<void()> body) {
  auto handle = std::make_shared<ThreadHandle>(name, std::move(body));
  handle->start();
  return handle;
}

void Thread::sleep(Seconds s) { RunLoop::main().clock().sleepFor(toDuration(s)); }

int Thread::running() { return g_running.load(); }

bool Thread::waitForAll(Seconds timeout) {
  auto& loop = RunLoop::main();
  const auto deadline = std::chrono::steady_clock::now() + toDuration(timeout);
  while (running() > 0 && std::chrono::steady_clock::now() < deadline) {
    if (loop.isMainThread()) {
      loop.runOnce(Seconds(0.005));
      if (loop.clock().isVirtual()) loop.advance(Seconds(0.5));
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  return running() == 0;
}

std::string Thread::currentName() {
  if (!t_name.empty()) return t_name;
  return RunLoop::main().isMainThread() ? "main" : "";
}

ThreadStartLimit::ThreadStartLimit(int starts) { g_startsLeft = starts; }

ThreadStartLimit::~ThreadStartLimit() { g_startsLeft = -1; }

}  // namespace platform
