#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "app/ScriptCommand.h"
#include "platform/core/Clock.h"
#include "platform/core/ConsoleStream.h"

namespace app {

class ScreenDriver;
class TimeDriver;

// The script front-end: carries out a script's commands (ScriptCommand) one
// line at a time against the app's screen, letting the app's work settle
// after each, and prints the screen after each: the echoed command, what the
// rider heard meanwhile (system sounds and spoken sentences, with the time
// since the start and the WAV file), then the outline with the alerts on
// show, or "(screen unchanged)". A line that
// cannot be read or carried out is reported on the error stream with its line
// number ("script line 4: ...") and skipped; the script goes on. Main thread;
// made by main() for a --script run.
class ScriptRunner {
 public:
  struct Options {
    std::filesystem::path screenshotDir = ".";  // where relative screenshot names go
  };

  ScriptRunner(ScreenDriver& driver, TimeDriver& time, std::ostream& out, std::ostream& err, Options options);

  // Prints the screen as it is before the first command.
  void start();
  // Runs lines until the end, `quit` or `stop`; answers the number of lines
  // that failed.
  int run(std::istream& script);
  // One line; false when it failed (and was reported).
  bool runLine(const std::string& line, int number);
  // Ends the run before the next line (a signal, the app ending).
  void stop() { stopped_ = true; }
  bool finished() const { return stopped_; }
  int failures() const { return failures_; }

 private:
  // Carries out one command; the reason when it could not be done.
  std::string execute(const ScriptCommand& c);
  // The file a screenshot of `name` goes to: inside the screenshots folder
  // only (a relative name under it, or an absolute path in it; never "..").
  // Makes the sub-folders it needs there; none when refused, with the reason.
  std::optional<std::filesystem::path> screenshotFile(const std::string& name, std::string& refused) const;
  void printScreen(bool always);
  void printHeard();
  void fail(int number, const std::string& message);

  ScreenDriver& driver_;
  TimeDriver& time_;
  // Screen texts carry names from servers: every line goes out as the
  // console shows it, never with the terminal's control sequences.
  platform::ConsoleStream out_;
  platform::ConsoleStream err_;
  Options options_;
  std::string lastOutline_;
  platform::Clock::Duration startedAt_{0};
  size_t soundsHeard_ = 0;
  size_t speechHeard_ = 0;
  bool stopped_ = false;
  int failures_ = 0;
};

}  // namespace app
