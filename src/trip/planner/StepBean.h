#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace trip {

// One step of a plan turned into steps: a ride on a line (`type` 0) or a
// walk at a change or the arrival (`type` 1), at the stop `zdName`, with the
// sentence shown to the rider. `zd`, `passNum` and `walkDis` are never
// filled. A new step holds the empty sentence. A plain value.
struct StepBean {
  std::optional<int64_t> lineCode;
  std::optional<std::string> lineName;
  std::optional<int64_t> sxx;
  std::optional<std::string> zdName;
  std::optional<int64_t> zd;
  std::optional<int64_t> type;
  std::optional<int64_t> passNum;
  std::optional<int64_t> walkDis;
  std::optional<std::string> description = std::string();

  friend bool operator==(const StepBean&, const StepBean&) = default;
};

}  // namespace trip
