#pragma once

#include <optional>

#include "platform/map/MapSearcher.h"
#include "platform/map/MapService.h"

namespace platform::map {

class GeoCodeSearch;

class GeoCodeSearchDelegate {
 public:
  virtual ~GeoCodeSearchDelegate() = default;
  // The answer of one reverse geocoding: error 0 with the address found
  // (the result may still be absent).
  virtual void onGetReverseGeoCodeResult(GeoCodeSearch& searcher, const std::optional<ReverseGeoCodeResult>& result,
                                         int error) = 0;
};

// The map kit's reverse geocoder: the address of a point. `reverseGeoCode`
// answers at once whether the request was sent (one without a point, or one
// the kit refuses, is not); the answer comes later through the run loop (see
// MapSearcher). Main thread; owned by the screen that asks.
class GeoCodeSearch : public MapSearcher<GeoCodeSearchDelegate> {
 public:
  bool reverseGeoCode(const ReverseGeoCodeOption& option);
};

}  // namespace platform::map
