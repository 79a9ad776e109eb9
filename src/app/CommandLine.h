#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace app {

// The options of the busrider program, read from its arguments. A plain
// value record.
struct CommandLine {
  bool help = false;
  std::optional<std::string> script;  // a file, or "-" for standard input
  bool virtualClock = false;
  std::optional<std::string> serverClock;  // a bus-data server's time control to keep in step
  double scale = 0;                        // window pixels per point; 0: fit the display
  std::filesystem::path screenshotDir = ".";
  // Ends once the window shows its first frame, after saying so on standard
  // error ("busrider: first frame"): how long a start takes, as a whole process.
  bool exitAfterFirstFrame = false;

  struct Error {
    std::string message;
  };
  static std::variant<CommandLine, Error> parse(const std::vector<std::string>& arguments);
  // The --help text.
  static std::string usage();
};

}  // namespace app
