#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/map/Annotation.h"
#include "platform/map/MapPoint.h"

namespace platform::map {

// The map kit's place record: a named place with its address and where it
// is, as place searches, suggestions and the trip histories give it.
struct PoiInfo {
  std::optional<std::string> name;
  std::optional<std::string> address;
  Coordinate2D pt;
  friend bool operator==(const PoiInfo&, const PoiInfo&) = default;
};

// The kind of a step of a transit route; the kit's numbers.
enum class TransitStepType : int { Bus = 0, Subway = 1, Walking = 2 };

// The vehicle of a bus or subway step; its title is the line's name.
struct VehicleInfo {
  std::optional<std::string> title;
  friend bool operator==(const VehicleInfo&, const VehicleInfo&) = default;
};

// One step of a transit route: its type (0 bus, 1 subway, 2 walking; other
// values may come and have no meaning), the vehicle of a ride, the
// instruction for the rider, where the step starts, and the step's path as
// points of the flat projection.
struct TransitStep {
  int stepType = static_cast<int>(TransitStepType::Walking);
  std::optional<VehicleInfo> vehicleInfo;
  std::optional<std::string> instruction;
  Coordinate2D entrace;
  std::vector<MapPoint> points;

  int pointsCount() const { return static_cast<int>(points.size()); }
  friend bool operator==(const TransitStep&, const TransitStep&) = default;
};

// The starting or terminal node of a route.
struct RouteNode {
  std::optional<std::string> title;
  Coordinate2D location;
  friend bool operator==(const RouteNode&, const RouteNode&) = default;
};

// One plan of a transit route search: from its starting node to its
// terminal node by its steps in travel order (the list may be absent).
// A plain value.
struct TransitRouteLine {
  RouteNode starting;
  RouteNode terminal;
  std::optional<std::vector<TransitStep>> steps;
  friend bool operator==(const TransitRouteLine&, const TransitRouteLine&) = default;
};

// Suggested places when the kit finds a start or end ambiguous.
struct SuggestAddrResult {
  std::optional<std::vector<PoiInfo>> startPoiList;
  std::optional<std::vector<PoiInfo>> endPoiList;
};

// The answer of a transit route search: the routes (absent when none came)
// and, with error code 2, the suggestions.
struct TransitRouteResult {
  std::optional<std::vector<TransitRouteLine>> routes;
  SuggestAddrResult suggestAddrResult;
};

// A start or end of a transit route search: a place by name in a city, or a
// coordinate.
struct PlanNode {
  std::optional<std::string> name;
  std::optional<std::string> cityName;
  std::optional<Coordinate2D> pt;
  friend bool operator==(const PlanNode&, const PlanNode&) = default;
};

// The kit's transit policies.
enum class TransitPolicy : int { TimeFirst = 3, TransferFirst = 4, WalkFirst = 5 };

// The input of a transit route search. One object is shared by the screens
// that search with it (held by std::shared_ptr), so a policy or city set by
// one is what the next search of another uses. Main thread.
struct TransitRoutePlanOption {
  int transitPolicy = static_cast<int>(TransitPolicy::TimeFirst);
  std::string city;
  PlanNode from;
  PlanNode to;
};

}  // namespace platform::map
