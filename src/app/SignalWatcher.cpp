#include "app/SignalWatcher.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/core/RunLoop.h"

namespace app {

namespace {
sigset_t endingSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}
}  // namespace

SignalWatcher::SignalWatcher(std::function<void(int)> onSignal) : onSignal_(std::move(onSignal)) {
  const sigset_t set = endingSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  thread_ = std::thread([this, set] {
    while (true) {
      int sig = 0;
      if (sigwait(&set, &sig) != 0) continue;
      if (stopping_) return;
      if (received_++ > 0) {
        // The first one is still being handled (the main thread may be in a
        // request that takes seconds): the rider insists.
        static const char line[] = "busrider: ended at once\n";
        (void)!write(STDERR_FILENO, line, sizeof line - 1);
        std::_Exit(128 + sig);
      }
      platform::RunLoop::main().post([handler = onSignal_, sig] { handler(sig); });
    }
  });
}

SignalWatcher::~SignalWatcher() {
  stopping_ = true;
  // Wakes the watcher's sigwait; the signal stays blocked, so nothing else sees it.
  pthread_kill(thread_.native_handle(), SIGTERM);
  thread_.join();
  const sigset_t set = endingSignals();
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

}  // namespace app
