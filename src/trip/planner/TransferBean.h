#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "trip/planner/TransferStation.h"

namespace trip {

// One plan of the on-device transfer search between two stop names: the line
// boarded at the start (`lineCode`, `lineName`, `sxx`) and, for a plan with
// one change, the change stop on it (`zd`, `zdname`) and the second line as
// the single entry of `passStation`. A direct plan leaves `zd` and `zdname`
// absent and `passStation` empty. A plain value: copies are independent.
struct TransferBean {
  std::optional<std::string> startSta;
  std::optional<std::string> endSta;
  std::optional<int64_t> lineCode;
  std::optional<std::string> lineName;
  std::optional<int64_t> sxx;
  std::optional<int64_t> zd;
  std::optional<std::string> zdname;
  std::vector<TransferStation> passStation;

  friend bool operator==(const TransferBean&, const TransferBean&) = default;
};

}  // namespace trip
