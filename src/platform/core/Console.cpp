#include "platform/core/Console.h"

#include <algorithm>
#include <cstdio>

namespace platform {
namespace {
struct CaptureState {
  int depth = 0;
  bool quiet = false;
  std::vector<std::string> lines;
};
CaptureState& state() {
  static CaptureState s;
  return s;
}
}  // namespace

std::mutex& Console::mutex() {
  static std::mutex m;
  return m;
}

void Console::print(std::string_view line) {
  std::lock_guard lock(mutex());
  auto& s = state();
  if (s.depth > 0) s.lines.emplace_back(line);
  if (s.depth == 0 || !s.quiet) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
}

std::vector<std::string> Console::captured() {
  std::lock_guard lock(mutex());
  return state().lines;
}

ConsoleCapture::ConsoleCapture(bool quiet) {
  std::lock_guard lock(Console::mutex());
  auto& s = state();
  if (s.depth++ == 0) s.lines.clear();
  s.quiet = quiet;
}

ConsoleCapture::~ConsoleCapture() {
  std::lock_guard lock(Console::mutex());
  if (--state().depth == 0) state().quiet = false;
}

std::vector<std::string> ConsoleCapture::lines() const { return Console::captured(); }

bool ConsoleCapture::contains(std::string_view line) const { return count(line) > 0; }

int ConsoleCapture::count(std::string_view line) const {
  auto all = lines();
  return static_cast<int>(std::count(all.begin(), all.end(), line));
}

void ConsoleCapture::clear() {
  std::lock_guard lock(Console::mutex());
  state().lines.clear();
}

}  // namespace platform
