#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The app's diagnostic console: one line per print, without levels.
// Any thread may print; lines are written whole to standard output.
// Tests open a ConsoleCapture to read what was printed.
//
// Lines often carry text from outside (server replies, stored names), so
// nothing in them may drive the terminal: control characters are shown as
// escapes ("\x1b" for C0 and DEL, "\u009b" for C1; newline and tab stay) and
// bytes that are not UTF-8 as U+FFFD. Only the shown line changes; callers
// keep their text as it came.
class Console {
 public:
  static void print(std::string_view line);
  // `line` as the console shows it.
  static std::string shown(std::string_view line);

  // Lines printed since the innermost live capture began.
  static std::vector<std::string> captured();

 private:
  friend class ConsoleCapture;
  static std::mutex& mutex();
};

// RAII capture of console lines (tests). While one is alive, printed lines are
// also kept; `quiet` keeps them off standard output.
class ConsoleCapture {
 public:
  explicit ConsoleCapture(bool quiet = true);
  ~ConsoleCapture();
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;

  std::vector<std::string> lines() const;
  bool contains(std::string_view line) const;
  // Number of lines equal to `line`.
  int count(std::string_view line) const;
  void clear();
};

}  // namespace platform
