#pragma once

#include <filesystem>

#include "RealShapedCity.h"

namespace testsupport {

// A made-up city of a large real city's size for the benchmarks: the Staten
// Island network of the shared data folder as it is, and beside it about
// 1,300 generated lines in both directions, up to about 86,500 stop rows in
// all, with about 38,000 distinct stop names and 2,700 line directions.
//
// The generated stops are named as the island's are, "ROAD/CROSS ROAD" after
// the road a line runs on and the road it crosses, the roads taken from the
// island's own and from made-up ones built of common word parts ("OAKBROOK
// AV", "WESTFIELD ST", "110 ST"): names begin with every letter and most
// hold an "A" and an "S" after their first letter, as a real city's do. Each
// direction names about half of its stops after other cross roads than the
// other direction does, some lines begin along the stops of an earlier line
// and some at a terminal ("... TRANSIT CENTER"); the busiest terminal has
// twenty lines in both directions, 40 line directions and rows, more than
// any other stop.
//
// Written in the formats of the shared data (the stop-table reply and the
// weekday timetable, the generated lines with a timetable of their own), the
// same for every call, ready for the local bus-data server.
struct LargeCity {
  // Writes the files into `dir` (made when missing). Throws
  // std::runtime_error when the shared data cannot be read.
  static RealShapedCity write(const std::filesystem::path& dir);

  // The name of the busiest stop.
  static const char* busiestStop() { return "MARSHFIELD TRANSIT CENTER"; }
};

}  // namespace testsupport
