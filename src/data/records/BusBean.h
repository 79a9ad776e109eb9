#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace data {

// One bus of a line as last reported by the real-time service, placed between
// two stops of its line. A plain value.
struct BusBean {
  std::optional<std::string> gid;      // never filled
  std::optional<double> lat;           // reply key "lat"
  std::optional<double> lng;           // reply key "lon"
  std::optional<int64_t> busCode;      // the vehicle's number
  std::optional<int64_t> sxx;          // direction as reported
  std::optional<int64_t> lineId;       // line code as reported
  std::optional<double> leftDistance;  // 0 at the passed stop, towards 1 at the next
  std::optional<int64_t> leftStation;  // placement count between stops
};

}  // namespace data
