#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TransitData.h"

namespace busdata {

// One simulated bus: a trip of the timetable that is on the road at the asked
// time, between the stop it passed last and the next one.
struct BusPosition {
  int64_t busCode = 0;
  // The number that the app's placement rule turns back into this stop pair:
  // the rank, in ascending stop order, of the stop passed last (1..n).
  int64_t passStation = 0;
  size_t travelIndex = 0;  // index in travel order of the stop passed last
  double progress = 0;     // 0 at that stop, towards 1 at the next
  double lat = 0, lon = 0;
  int64_t departure = 0;  // the trip's departure from its first stop
};

// Derives live buses and the two plain-text answers of the real-time service
// from the timetable. Stateless apart from the data it reads; any thread.
class BusSimulator {
 public:
  explicit BusSimulator(const TransitData& data) : data_(data) {}

  static constexpr int64_t kDay = 86400;

  // Every trip of the line direction that is between its first and last stop
  // at `timeOfDay` (seconds after midnight), in departure order. Trips of the
  // previous service day that run past midnight are included.
  std::vector<BusPosition> positions(int64_t xl, int64_t sxx, double timeOfDay) const;

  // "HH:MM-HH:MM": first and last departure of the direction from its first
  // stop; absent for an unknown line direction or one without departures.
  std::optional<std::string> departText(int64_t xl, int64_t sxx) const;

  // A sentence about the next bus to reach the stop with order number `zd`.
  std::string arrivalText(int64_t xl, int64_t sxx, int64_t zd, double timeOfDay) const;

  // "HH:MM" of a time in seconds, wrapped into one day.
  static std::string clockText(int64_t seconds);

 private:
  const TransitData& data_;
};

}  // namespace busdata
