#pragma once

#include <optional>
#include <string>
#include <vector>

#include "trip/planner/StepBean.h"

namespace trip {

// A local plan as steps in travel order, with its start and destination
// names. A plain value.
struct TransferStep {
  std::optional<std::string> startSta;
  std::optional<std::string> endSta;
  std::vector<StepBean> steps;

  friend bool operator==(const TransferStep&, const TransferStep&) = default;
};

}  // namespace trip
