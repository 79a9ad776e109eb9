/*
 * Spherical Mercator conversion between coordinates and points of the kit's world square.
 */
#include "platform/map/MapGeometry.h"

#include <algorithm>
#include <cmath>

namespace platform::map {

namespace {
// This is the Mercator latitude limit that keeps the world square. Clamping to it also keeps
// log(tan) finite near the poles.
constexpr double kMaxLatitude = 85.05112878;
}  // namespace

MapPoint MapPointForCoordinate(Coordinate2D c) {
  const double lat = std::clamp(c.latitude, -kMaxLatitude, kMaxLatitude) * M_PI / 180;
  // Longitude -180 gives x 0, and longitude 180 gives the full world width.
  const double x = (c.longitude + 180) / 360;
  const double y = 0.5 - std::log(std::tan(M_PI / 4 + lat / 2)) / (2 * M_PI);
  return {x * kMapWorldSize, y * kMapWorldSize};
}

Coordinate2D CoordinateForMapPoint(MapPoint p) {
  const double x = p.x / kMapWorldSize, y = p.y / kMapWorldSize;
  const double lat = 2 * std::atan(std::exp((0.5 - y) * 2 * M_PI)) - M_PI / 2;
  return {lat * 180 / M_PI, x * 360 - 180};
}

}  // namespace platform::map
