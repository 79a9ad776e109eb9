#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace app {

// Ends the app cleanly on SIGINT and SIGTERM. The two signals are blocked in
// the calling thread, and so in every thread started after it (make this
// first in main); a watcher thread of its own waits for them and posts
// `onSignal` to the main run loop, where the app's lifecycle runs. A second
// signal while the first is still being handled ends the process at once.
// Made and owned by main(); the handler runs on the main thread.
class SignalWatcher {
 public:
  explicit SignalWatcher(std::function<void(int)> onSignal);
  ~SignalWatcher();
  SignalWatcher(const SignalWatcher&) = delete;
  SignalWatcher& operator=(const SignalWatcher&) = delete;

 private:
  std::function<void(int)> onSignal_;
  std::atomic<bool> stopping_{false};
  std::atomic<int> received_{0};
  std::thread thread_;
};

}  // namespace app
