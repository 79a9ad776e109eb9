#pragma once

#include <cstdint>

namespace trip {

// What the list of plans and the steps screen hold (`_sendType`).
constexpr int64_t kMapRoute = 1;   // transit routes of the map kit's route search
constexpr int64_t kLocalPlan = 2;  // plans of the on-device transfer search

}  // namespace trip
