#pragma once

#include "platform/map/Annotation.h"

namespace platform::map {

// A point of the map kit's planar projection of the earth (spherical
// Mercator; map points, not screen points): the world is a square of
// kWorldSize units, x growing east from longitude -180 and y growing south
// from the northern edge. Route steps and polylines keep their points in it.
// A plain value.
struct MapPoint {
  static constexpr double kWorldSize = 268435456.0;  // 2^28
  double x = 0;
  double y = 0;
  friend bool operator==(const MapPoint&, const MapPoint&) = default;
};

// The planar point of a coordinate (latitudes beyond the projection's
// +-85.05 degrees are held at its edge), and back.
MapPoint MapPointForCoordinate(Coordinate2D c);
Coordinate2D CoordinateForMapPoint(MapPoint p);

}  // namespace platform::map
