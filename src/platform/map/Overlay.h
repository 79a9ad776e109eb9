#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/map/MapGeometry.h"
#include "platform/ui/Object.h"

namespace platform::map {

// A shape laid over the map (below the annotations), drawn by the overlay
// view that the map's delegate gives for it. Main thread; shared by the
// screen that made it and the map view.
class Overlay : public platform::ui::Object {};

// A line through planar map points, in order.
class Polyline : public Overlay {
 public:
  // A polyline through the first `count` of `points` (none when `points` is
  // null); an empty one is a valid overlay that draws nothing.
  static std::shared_ptr<Polyline> polylineWithPoints_count(const MapPoint* points, size_t count);

  const std::vector<MapPoint>& points() const { return points_; }
  size_t pointCount() const { return points_.size(); }

 private:
  std::vector<MapPoint> points_;
};

}  // namespace platform::map
