#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/map/AnnotationView.h"
#include "platform/map/MapView.h"

namespace rows {

// A point that the map screens put on the map: the stops and live buses of a
// line on the line map, the start, end and steps of a planned route on the
// route map. Besides the coordinate and title of a point annotation it holds
// a `type` by which the screen chooses the point's view (routeAnnotationView):
// 0 start, 1 end, 2 bus (a bus step on the route map), 3 walking step,
// 5 waypoint without an image; any other value (4: the stops between) gets
// the map's default pin. `degree` is kept but read by no screen.
// Main thread; shared by the screen that made it and the map view.
class RouteAnnotation : public platform::map::PointAnnotation {
 public:
  std::optional<int64_t> type;
  std::optional<int64_t> degree;
};

// The two maps that show route annotations; they differ in the bus image.
enum class RouteMapKind {
  LineMap,   // the line map with its live buses: "sketch_busicon"
  RouteMap,  // the route map of a planned trip: "bustransfer_busway"
};

// The view of an annotation on one of the two maps, as the screens answer the
// map's viewForAnnotation: a reused view of the same identifier (given the new
// annotation) or a new one. nullptr means the map's default pin: any type but
// 0, 1, 2, 3 and 5, an annotation without a type, or one that is not a
// RouteAnnotation.
std::shared_ptr<platform::map::AnnotationView> routeAnnotationView(
    platform::map::MapView& map, const std::shared_ptr<platform::map::PointAnnotation>& annotation, RouteMapKind kind);

}  // namespace rows
