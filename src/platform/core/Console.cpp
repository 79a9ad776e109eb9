/*
 * Turns text into a form that cannot drive the terminal and writes it to standard output one line
 * at a time, keeping lines for tests when asked. One shared CaptureState, guarded by
 * Console::mutex, counts the live captures, holds the kept lines and records whether output is
 * suppressed.
 */
#include "platform/core/Console.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/Utf8.h"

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

std::string Console::shown(std::string_view line) {
  static const char* const kHex = "0123456789abcdef";
  std::string out;
  out.reserve(line.size());
  for (size_t i = 0; i < line.size();) {
    const auto c = static_cast<unsigned char>(line[i]);
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    const size_t n = Utf8::sequenceLength(line, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      // Only this byte: the next one may start a good sequence.
      ++i;
    } else if (n == 1 && c != '\n' && c != '\t') {  // C0 control or DEL
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
      ++i;
    } else if (n == 2 && c == 0xC2 && static_cast<unsigned char>(line[i + 1]) < 0xA0) {  // C1 control
      const auto cp = static_cast<unsigned char>(line[i + 1]);
      out += "\\u00";
      out += kHex[cp >> 4];
      out += kHex[cp & 0xF];
      i += 2;
    } else {
      out.append(line.substr(i, n));
      i += n;
    }
  }
  return out;
}

std::mutex& Console::mutex() {
  static std::mutex m;
  return m;
}

void Console::print(std::string_view text) {
  // Escaping happens before the lock is taken, so other printing threads wait only for the write.
  const std::string line = shown(text);
  std::lock_guard lock(mutex());
  auto& s = state();
  // Lines are kept in their shown form, so a test must compare against escaped text. A printed ESC
  // is found as "\x1b".
  if (s.depth > 0) s.lines.push_back(line);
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
  // Only the outermost capture clears earlier lines. Each capture that opens sets quiet for all of
  // them, and quiet goes back to false only when the last one closes.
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
  // Counts whole lines that match exactly.
  return static_cast<int>(std::count(all.begin(), all.end(), line));
}

void ConsoleCapture::clear() {
  std::lock_guard lock(Console::mutex());
  state().lines.clear();
}

}  // namespace platform
