#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace data {

// First and last departure of a line direction. A plain value.
struct BusTime {
  std::optional<std::string> gid;        // never filled
  std::optional<std::string> lineCode;   // "lineCode"
  std::optional<int64_t> sxx;            // "sxx"
  std::optional<std::string> beginTime;  // "beginTime"
  std::optional<std::string> endTime;    // "endTime"
};

}  // namespace data
