#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Server.h"

namespace busdata {

// The busdata-server program's command line, read into server options.
struct CommandLine {
  ServerOptions options;
  std::vector<std::pair<std::string, Fault>> faults;  // path, fault
  std::filesystem::path portsFile;
  bool help = false;

  // Reads the arguments (without the program name). Absent, with the reason
  // in `error`, for an unknown flag or a bad value. `defaultDataDir` holds the
  // two data files unless --data-dir, --stops or --schedule say otherwise.
  static std::optional<CommandLine> parse(const std::vector<std::string>& args,
                                          const std::filesystem::path& defaultDataDir, std::string& error);
  static std::string usage();
};

}  // namespace busdata
