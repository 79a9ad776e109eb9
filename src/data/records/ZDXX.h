#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace data {

// One row of the city's stop table: one stop of one line in one direction,
// as downloaded from the query service and kept in `ZD_XX`. A plain value.
struct ZDXX {
  std::optional<int64_t> xl;          // line code ("XL")
  std::optional<std::string> xlName;  // line name ("XLMC")
  std::optional<int64_t> zd;          // order of the stop on the line ("ZD")
  std::optional<std::string> zdname;  // stop name ("ZDNAME")
  std::optional<int64_t> sxx;         // direction, 0 or 1 ("SXX")
  std::optional<double> jd;           // longitude in degrees ("JD")
  std::optional<double> wd;           // latitude in degrees ("WD")
};

}  // namespace data
