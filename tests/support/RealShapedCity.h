#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace testsupport {

// A large city of real shape for benchmarks and tests at scale: the Staten
// Island network of the shared data folder replicated `copies` times. Copy 0
// is the network as it is; every further copy gets new line codes, its own
// line names (another route letter in front of each name) and stop names with
// a district suffix of their own, and lies a little further north, so that
// names keep their real lengths and the copies share no line or stop. Twenty
// copies make about 92,000 stop rows and 2,260 line directions.
//
// The two files are written in the formats of the shared data (a stop-table
// reply exactly as the query service sends it, and the weekday timetable),
// ready for the local bus-data server.
struct RealShapedCity {
  std::filesystem::path stopsFile;
  std::filesystem::path scheduleFile;
  size_t rows = 0;  // stop rows of the stop table

  // Writes the files for `copies` copies into `dir` (made when missing).
  // Throws std::runtime_error when the shared data cannot be read.
  static RealShapedCity write(const std::filesystem::path& dir, int copies);

  // The names that copy `copy` gives a line and a stop of the original.
  static std::string lineName(const std::string& name, int copy);
  static std::string stopName(const std::string& name, int copy);
  // The line code of copy `copy` of the original line code `xl`.
  static long long lineCode(long long xl, int copy);
};

}  // namespace testsupport
