#pragma once

#include <optional>

#include "platform/map/TransitRoute.h"

namespace trip {

// What the steps of a map-kit route hand to the route map that they open
// with "toMapLine": the route to draw. The route map screen implements it.
class RouteMapDestination {
 public:
  virtual ~RouteMapDestination() = default;
  virtual void setRoute(const std::optional<platform::map::TransitRouteLine>& route) = 0;
};

}  // namespace trip
