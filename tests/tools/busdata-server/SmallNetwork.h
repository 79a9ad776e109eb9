#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "AppTest.h"

// A tiny network in the files' formats: line 1 with three stops a, b, c,
// 100 s from a to b and 200 s from b to c, and back from c to b to a with the
// same times; stops at
// latitudes 40.5, 40.6, 40.8 on longitude -74.0 (packed as the stop table does).
// Departures of direction 0: 08:00:00 and 23:58:20 (runs past midnight) and
// 24:01:40 (a next-day trip of the same service day); direction 1: 08:00:00.
struct SmallNetwork {
  std::filesystem::path dir = testsupport::makeTempDir("busdata-small-");
  std::filesystem::path stops = dir / "stops.json";
  std::filesystem::path schedule = dir / "schedule.json";

  // degrees*600000 + arc-minutes*10000, as the stop table packs them.
  static std::string packed(int deg, double minutes) {
    const long long v = deg * 600000LL + static_cast<long long>(minutes * 10000 + (deg < 0 ? -0.5 : 0.5));
    return std::to_string(v);
  }
  static std::string row(const char* name, int zd, const std::string& wd, const char* sxx) {
    return std::string("{\"ZDNAME\":\"") + name + "\",\"ZD\":" + std::to_string(zd) + ",\"JD\":\"" + packed(-74, 0) +
           "\",\"WD\":\"" + wd + "\",\"XL\":\"1\",\"XLMC\":\"S1\",\"SXX\":\"" + sxx + "\"}";
  }

  SmallNetwork() {
    const std::string a = packed(40, 30), b = packed(40, 36), c = packed(40, 48);
    std::ofstream(stops) << "{\"list\":[" << row("A", 1, a, "0") << "," << row("B", 2, b, "0") << ","
                         << row("C", 3, c, "0") << "," << row("C", 3, c, "1") << "," << row("B", 2, b, "1") << ","
                         << row("A", 1, a, "1") << "]}";
    std::ofstream(schedule)
        << R"({"lines":[{"XL":"1","SXX":"0","offsets":[0,100,300],"departures":[28800,86300,86500]},)"
        << R"({"XL":"1","SXX":"1","offsets":[0,100,300],"departures":[28800]}]})";
  }
  ~SmallNetwork() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};
