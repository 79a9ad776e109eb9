#pragma once

#include "platform/map/Annotation.h"
#include "platform/map/MapPoint.h"

namespace platform::map {

// The map kit's planar projection (spherical Mercator): the world is a
// square of kMapWorldSize units, x growing east from longitude -180 and y
// growing south from the northern edge. Overlays keep their points in it.
inline constexpr double kMapWorldSize = 268435456.0;  // 2^28

// The planar point of a coordinate (latitudes beyond the projection's
// +-85.05 degrees are held at its edge), and back.
MapPoint MapPointForCoordinate(Coordinate2D c);
Coordinate2D CoordinateForMapPoint(MapPoint p);

}  // namespace platform::map
