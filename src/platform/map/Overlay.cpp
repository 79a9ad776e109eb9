/*
 * Builds shared polylines by copying a caller's point array; a null array gives an empty line.
 */
#include "platform/map/Overlay.h"

namespace platform::map {

std::shared_ptr<Polyline> Polyline::polylineWithPoints_count(const MapPoint* points, size_t count) {
  auto line = std::make_shared<Polyline>();
  if (points) line->points_.assign(points, points + count);
  return line;
}

}  // namespace platform::map
