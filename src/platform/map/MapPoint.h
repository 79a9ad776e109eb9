#pragma once

namespace platform::map {

// A point of the map kit's flat projection of the earth (map points, not
// screen points): what route steps and polylines are drawn from.
struct MapPoint {
  double x = 0;
  double y = 0;
  friend bool operator==(const MapPoint&, const MapPoint&) = default;
};

}  // namespace platform::map
