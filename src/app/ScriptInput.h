#pragma once

#include <deque>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace app {

// The lines of a script, read on a thread of its own so that the app's run
// loop keeps running (its timers, its polls) while a person at a terminal
// types the next command. Main thread; owned by the ScriptRunner's caller.
// Reading standard input may block past the end of the run: that reader is
// let go, everything it touches being shared or process-long.
class ScriptInput {
 public:
  explicit ScriptInput(std::istream& in);
  ~ScriptInput();
  ScriptInput(const ScriptInput&) = delete;
  ScriptInput& operator=(const ScriptInput&) = delete;

  // The next line, running the main run loop while none has come; none at
  // the end of the input, or as soon as `stop()` holds.
  std::optional<std::string> next(const std::function<bool()>& stop);

 private:
  struct Shared {
    std::mutex mutex;
    std::deque<std::string> lines;
    bool ended = false;
  };
  std::shared_ptr<Shared> shared_;
  std::thread reader_;
  bool detach_;
};

}  // namespace app
