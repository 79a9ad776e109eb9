#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/records/StationBean.h"

namespace data {

// One bus line in one direction, with its stops in travel order when they
// have been loaded (ascending `zd` for direction 0, descending for 1).
// A plain value: copies share nothing.
struct LineBean {
  std::optional<int64_t> gid;       // row of the line in `line_info`
  std::optional<int64_t> lineCode;  // the stop table's `xl`
  std::optional<std::string> lineName;
  std::optional<int64_t> sxx;  // direction, 0 or 1
  std::optional<std::string> beginStation;
  std::optional<std::string> secondStation;
  std::optional<std::string> endStation;
  std::vector<StationBean> stations;
};

}  // namespace data
