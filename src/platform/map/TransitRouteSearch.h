#pragma once

#include "platform/map/MapSearcher.h"
#include "platform/map/MapService.h"

namespace platform::map {

class TransitRouteSearch;

class TransitRouteSearchDelegate {
 public:
  virtual ~TransitRouteSearchDelegate() = default;
  // The answer of one search sent by `searcher`: error code 0 with routes,
  // 2 with suggested places, any other code without a plan.
  virtual void onGetTransitRouteResult(TransitRouteSearch& searcher, const TransitRouteResult& result, int error) = 0;
};

// The map kit's transit route searcher. `transitSearch` answers at once
// whether the request was sent (one without a city, a start or an end, or
// one the kit refuses, is not); the answer comes later through the run loop
// (see MapSearcher), computed from the option as it stood at sending.
// Main thread; owned by the screen that searches.
class TransitRouteSearch : public MapSearcher<TransitRouteSearchDelegate> {
 public:
  bool transitSearch(const TransitRoutePlanOption& option);
};

}  // namespace platform::map
