#pragma once

#include <string>
#include <vector>

#include "platform/map/Annotation.h"

namespace platform::map {

// A named place that the on-device map kit knows: a stop of the city's
// network (all stops of one name that lie together) or a place of the
// city's place list. `address` says what is there (the lines of a stop).
// A plain value.
struct CityPlace {
  std::string name;
  std::string address;
  Coordinate2D location;
  bool isStop = false;
};

// A stop passed by a ride, where its line stops.
struct RideStop {
  std::string name;
  Coordinate2D location;
};

// One ride of a journey: a line in one direction, from the boarding stop to
// the alighting stop with every stop between, in travel order.
struct TransitRide {
  std::string lineTitle;
  std::string terminal;  // the last stop of that direction (where the line heads)
  std::vector<RideStop> stops;
};

// A way from one stop to another by one ride or more; a ride starts at a
// stop of the name where the ride before it ended.
struct TransitJourney {
  std::vector<TransitRide> rides;
};

// The city's transit data as the on-device map kit asks it: the places it
// may name and the journeys between two stops. Made by whoever knows the
// city (the trip planner) for one state of its data; immutable, so any
// thread may ask it. Shared by std::shared_ptr.
class TransitNetwork {
 public:
  virtual ~TransitNetwork() = default;
  // Every place, in a stable order (stops first, in the order their data
  // names them, then the place list).
  virtual const std::vector<CityPlace>& places() const = 0;
  // The journeys from the stop named `board` to the stop named `alight`.
  virtual std::vector<TransitJourney> journeys(const std::string& board, const std::string& alight) const = 0;
};

}  // namespace platform::map
