#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace trip {

// The second line of a plan with one change: its code, name and direction,
// and the order of the change stop on it. `staName` is never filled.
// A plain value.
struct TransferStation {
  std::optional<int64_t> lineCode;
  std::optional<std::string> lineName;
  std::optional<int64_t> sxx;
  std::optional<int64_t> zd;
  std::optional<std::string> staName;

  friend bool operator==(const TransferStation&, const TransferStation&) = default;
};

}  // namespace trip
