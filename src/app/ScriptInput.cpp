#include "app/ScriptInput.h"

#include <iostream>

#include "platform/core/RunLoop.h"

namespace app {

ScriptInput::ScriptInput(std::istream& in) : shared_(std::make_shared<Shared>()), detach_(&in == &std::cin) {
  reader_ = std::thread([shared = shared_, &in] {
    std::string line;
    while (std::getline(in, line)) {
      {
        std::lock_guard lock(shared->mutex);
        shared->lines.push_back(line);
      }
      platform::RunLoop::main().post([] {});  // wakes the main loop
    }
    {
      std::lock_guard lock(shared->mutex);
      shared->ended = true;
    }
    platform::RunLoop::main().post([] {});
  });
}

ScriptInput::~ScriptInput() {
  if (detach_)
    reader_.detach();
  else
    reader_.join();
}

std::optional<std::string> ScriptInput::next(const std::function<bool()>& stop) {
  auto& loop = platform::RunLoop::main();
  while (!stop()) {
    {
      std::lock_guard lock(shared_->mutex);
      if (!shared_->lines.empty()) {
        std::string line = std::move(shared_->lines.front());
        shared_->lines.pop_front();
        return line;
      }
      if (shared_->ended) return std::nullopt;
    }
    // One timer at a time, the next line looked for after each: a timer's
    // action may block for a whole request, and a line that came meanwhile
    // goes before the next one.
    if (!loop.runPass(platform::Clock::Duration::max(), 1)) loop.runOnce(platform::Seconds(0.1));
  }
  return std::nullopt;
}

}  // namespace app
