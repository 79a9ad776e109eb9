/*
 * Draws one map-kit transit route on the city map. loadView builds the map and viewDidLoad sets
 * its look; each viewWillAppear makes the controller the map's delegate again and calls
 * GetRountLineLayer, which centres on the start, adds the pins and builds one polyline from the
 * points of every step. The map then asks mapView_viewForAnnotation and mapView_viewForOverlay for
 * views of what was added: route pins get the shared route-pin view, and the line gets a single
 * renderer that is kept once made. viewWillDisappear removes the line and drops the delegate, so
 * the next appearance adds a fresh line.
 */
#include "trip/screens/MapLineViewCtrl.h"

#include <vector>

#include "rows/RouteAnnotation.h"
#include "trip/screens/CityMap.h"

namespace trip {

using namespace platform::map;
using rows::RouteAnnotation;

namespace {

constexpr double kZoomLevel = 12.0;

// Builds one route pin. `type` picks its look in the shared pin view, used here as 0 for the
// start, 1 for the end, 2 for a bus step and 3 for a walking step.
std::shared_ptr<RouteAnnotation> pin(Coordinate2D at, std::optional<std::string> title, int64_t type) {
  auto a = std::make_shared<RouteAnnotation>();
  a->coordinate = at;
  a->title = std::move(title);
  a->type = type;
  return a;
}

}  // namespace

void MapLineViewCtrl::loadView() {
  _mapView = makeCityMap();
  setView(_mapView);
}

void MapLineViewCtrl::viewDidLoad() {
  ViewController::viewDidLoad();
  _mapView->mapType = 1;
  _mapView->setZoomLevel(kZoomLevel);
  _mapView->showsUserLocation = false;
  _mapView->userTrackingMode = 0;
  _mapView->showsUserLocation = true;
  _mapView->setDelegate(this);
}

void MapLineViewCtrl::viewWillAppear(bool) {
  _mapView->viewWillAppear();
  // Set again on each appearance because viewWillDisappear clears it.
  _mapView->setDelegate(this);
  GetRountLineLayer();
}

void MapLineViewCtrl::viewWillDisappear(bool) {
  // Each appearance builds a new line, so the old one has to be taken off here, or the lines of
  // earlier visits would pile up.
  if (_polyLine) _mapView->removeOverlay(_polyLine);
  _mapView->viewWillDisappear();
  _mapView->setDelegate(nullptr);
}

void MapLineViewCtrl::GetRountLineLayer() {
  // The steps screen offers the map only for a route; without one there is nothing to draw.
  if (!_route) return;
  _mapView->setCenterCoordinate_animated(_route->starting.location, false);
  // A route without a step list counts as having no steps. The loop then adds no pins at all, not
  // even the start pin, and the empty points clear _polyLine below.
  static const std::vector<TransitStep> kNoSteps;
  const auto& steps = _route->steps ? *_route->steps : kNoSteps;
  const size_t n = steps.size();
  std::vector<MapPoint> points;
  for (size_t i = 0; i < n; ++i) {
    const TransitStep& step = steps[i];
    // The start pin is added with the first step, so a route with zero steps gets none.
    if (i == 0) _mapView->addAnnotation(pin(_route->starting.location, "起点", 0));
    // A one-step route gets no end pin: that step's pin stands near it.
    if (i == n - 1 && n >= 2) _mapView->addAnnotation(pin(_route->terminal.location, "终点", 1));
    // Each step pin goes at the step's entrance and is titled with its instruction.
    if (step.stepType == static_cast<int>(TransitStepType::Bus))
      _mapView->addAnnotation(pin(step.entrace, step.instruction, 2));
    else if (step.stepType == static_cast<int>(TransitStepType::Walking))
      _mapView->addAnnotation(pin(step.entrace, step.instruction, 3));
    // Points are chained in step order. For example, steps of 4, 0 and 6 points give one line of
    // 10 points.
    points.insert(points.end(), step.points.begin(), step.points.end());
  }
  // A route without points has no line to draw.
  if (points.empty()) {
    // Cleared so that viewWillDisappear has no earlier line left to remove.
    _polyLine.reset();
    return;
  }
  _polyLine = Polyline::polylineWithPoints_count(points.data(), points.size());
  _mapView->addOverlay(_polyLine);
}

std::shared_ptr<AnnotationView> MapLineViewCtrl::getRouteAnnotationView_viewForAnnotation(
    MapView& map, const std::shared_ptr<PointAnnotation>& annotation) {
  // Route pins are drawn by the shared row helper in its route-map kind.
  return rows::routeAnnotationView(map, annotation, rows::RouteMapKind::RouteMap);
}

std::shared_ptr<AnnotationView> MapLineViewCtrl::mapView_viewForAnnotation(
    MapView& map, const std::shared_ptr<PointAnnotation>& annotation) {
  // The rider's own position keeps the map's default look.
  if (!std::dynamic_pointer_cast<RouteAnnotation>(annotation)) return nullptr;
  return getRouteAnnotationView_viewForAnnotation(map, annotation);
}

std::shared_ptr<OverlayView> MapLineViewCtrl::mapView_viewForOverlay(MapView&,
                                                                     const std::shared_ptr<Overlay>& overlay) {
  // Only a polyline gets a renderer from here; any other overlay gets a null view.
  if (!std::dynamic_pointer_cast<Polyline>(overlay)) return nullptr;
  if (!_polylineView) {
    _polylineView = std::make_shared<PolylineView>(overlay);
    _polylineView->fillColor = platform::Color::cyanColor();
    _polylineView->strokeColor = platform::Color::rgba(0, 0, 1.0, 0.7);
    _polylineView->lineWidth = 3.0;
  }
  return _polylineView;
}

}  // namespace trip
