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

void Thread::sleep(Seconds s) { RunLoop::main().clock().sleepFor(toDuration(s)); }

int Thread::running() { return g_running.load(); }

std::string Thread::currentName() {
  if (!t_name.empty()) return t_name;
  return RunLoop::main().isMainThread() ? "main" : "";
}

}  // namespace platform
