#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace data {

// One entry of the line-search history (`line_his_info`). A plain value.
struct LineHistory {
  std::optional<int64_t> lineHisId;  // the line's code
  std::optional<std::string> lineName;
  std::optional<int64_t> sxx;
  std::optional<std::string> secondStation;
  std::optional<std::string> beginStation;
  std::optional<std::string> endStation;
};

}  // namespace data
