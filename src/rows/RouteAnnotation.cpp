#include "rows/RouteAnnotation.h"

#include <string>

namespace rows {

using platform::map::AnnotationView;

std::shared_ptr<AnnotationView> routeAnnotationView(platform::map::MapView& map,
                                                    const std::shared_ptr<platform::map::PointAnnotation>& annotation,
                                                    RouteMapKind kind) {
  auto route = std::dynamic_pointer_cast<RouteAnnotation>(annotation);
  if (!route || !route->type) return nullptr;
  std::string identifier, image;
  bool bottomOnPoint = true;
  switch (*route->type) {
    case 0:
      identifier = "start_node";
      image = "bustransfer_start";
      break;
    case 1:
      identifier = "end_node";
      image = "bustransfer_finish";
      break;
    case 2:
      identifier = "bus_node";
      image = kind == RouteMapKind::LineMap ? "sketch_busicon" : "bustransfer_busway";
      // A bus step's pin on the route map is centred on the step's entrance.
      bottomOnPoint = kind == RouteMapKind::LineMap;
      break;
    case 3:
      identifier = "work_node";
      image = "bustransfer_walkway";
      bottomOnPoint = false;
      break;
    case 5:
      identifier = "waypoint_node";
      bottomOnPoint = false;
      break;
    default: return nullptr;
  }
  auto view = map.dequeueReusableAnnotationViewWithIdentifier(identifier);
  if (view)
    view->setAnnotation(annotation);
  else
    view = std::make_shared<AnnotationView>(annotation, identifier);
  view->setImage(image.empty() ? nullptr : platform::Image::named(image));
  view->setCanShowCallout(true);
  // The image's bottom centre sits on the point: the view moves up by half its height.
  view->setCenterOffset({0, bottomOnPoint ? -view->frame().height() / 2 : 0});
  return view;
}

}  // namespace rows
