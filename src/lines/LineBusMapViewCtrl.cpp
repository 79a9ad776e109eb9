/*
 * Shows the selected line on a map. Faint base points mark the city's stops, pins mark the line's
 * stops and are joined by a polyline, and bus pins are refreshed by a repeating timer. viewDidLoad
 * builds the map, starts the timer and fires it at once. viewWillAppear draws the stop pins before
 * the polyline, which is built from those pins. viewWillDisappear stops the timer and clears the
 * overlay, the pins and the delegate.
 */
#include "lines/LineBusMapViewCtrl.h"

#include <cstdio>

#include "data/BusMonitor.h"
#include "data/ConstData.h"
#include "data/StationManager.h"
#include "platform/core/Console.h"
#include "platform/map/CoordinateConversion.h"

namespace lines {

using data::ConstData;
using namespace platform::map;

namespace {

// Where a pin of the map stands: the position converted for display.
Coordinate2D displayCoordinate(double lat, double lng) {
  // The GPS position is converted for the map's display and decoded back into a plain coordinate.
  return decodeConvertedCoordinate(convertCoordinate({lat, lng}, CoordinateType::GPS));
}

bool hasPosition(const std::optional<double>& lat, const std::optional<double>& lng) {
  // A zero latitude or longitude counts as no position, just like a missing one.
  return lat && lng && *lat != 0 && *lng != 0;
}

}  // namespace

LineBusMapViewCtrl::~LineBusMapViewCtrl() {
  // Stops the repeating timer in case viewWillDisappear has not already done so.
  if (_timer) _timer->invalidate();
}

void LineBusMapViewCtrl::viewDidLoad() {
  ViewController::viewDidLoad();
  // A fresh id on each load, sent with every bus poll.
  _imei = data::BusMonitor::gen_uuid();
  _mapView = std::make_shared<MapView>(platform::Rect(0, 0, 320.0, 480.0));
  _mapView->setZoomLevel(14.0);
  _mapView->setDelegate(this);
  // The city's stops, faint under the line (the map has no tiles of its own).
  std::vector<Coordinate2D> stops;
  for (const auto& [lat, lng] : data::StationManager().getStopPositions()) stops.push_back(displayCoordinate(lat, lng));
  _mapView->setBaseMapPoints(std::move(stops));
  setView(_mapView);
  if (!_selLine) return;  // nothing to poll for

  // Repeats every ConstData::INTERVAL() seconds until it is invalidated.
  _timer = platform::Timer::scheduled(platform::Seconds(ConstData::INTERVAL()), true,
                                      weakTimerAction(this, &LineBusMapViewCtrl::timerFired));
  char line[64];
  std::snprintf(line, sizeof line, "LineBusMapViewCtrl ConstData.INTERVAL = %.1f", ConstData::INTERVAL());
  platform::Console::print(line);
  // The first poll, now: its bus pins reach the map before the stop pins.
  _timer->fire();
}

void LineBusMapViewCtrl::viewWillAppear(bool) {
  _mapView->viewWillAppear();
  drawLineStationLayer();
  drawLineBetweenTwoStation();
}

std::vector<std::shared_ptr<PointAnnotation>> LineBusMapViewCtrl::pins(
    const std::vector<std::shared_ptr<rows::RouteAnnotation>>& items) const {
  // Converts each route annotation pointer to its PointAnnotation base for the map calls.
  return {items.begin(), items.end()};
}

void LineBusMapViewCtrl::drawLineStationLayer() {
  // Shown again without being made anew: the pins are made afresh, not twice.
  _mapView->removeAnnotations(pins(_staItems));
  _staItems.clear();
  if (!_selLine) return;
  const auto& stops = _selLine->stations;
  const size_t n = stops.size();
  for (size_t i = 0; i < n; ++i) {
    const auto& stop = stops[i];
    // A stop without a position ends the pins: later stops get none.
    if (!hasPosition(stop.lat, stop.lng)) break;
    // The map is centred on the first stop's raw coordinate, not on the converted one its pin
    // uses.
    if (i == 0) _mapView->setCenterCoordinate_animated({*stop.lat, *stop.lng}, false);
    auto pin = std::make_shared<rows::RouteAnnotation>();
    pin->coordinate = displayCoordinate(*stop.lat, *stop.lng);
    pin->title = stop.stationName;
    // The first stop gets type 0, the last type 1 and every stop between type 4. For example, five
    // stops give 0,4,4,4,1, and a single stop gets 0.
    pin->type = i == 0 ? 0 : i == n - 1 ? 1 : 4;
    _staItems.push_back(pin);
  }
  _mapView->addAnnotations(pins(_staItems));
}

void LineBusMapViewCtrl::drawLineBetweenTwoStation() {
  if (_polyLine) _mapView->removeOverlay(_polyLine);
  std::vector<MapPoint> points;
  // The points come from the stop pins, so the line ends wherever the pins ended, at the first
  // stop without a position.
  for (const auto& pin : _staItems) points.push_back(MapPointForCoordinate(pin->coordinate));
  _polyLine = Polyline::polylineWithPoints_count(points.data(), points.size());
  _mapView->addOverlay(_polyLine);
}

void LineBusMapViewCtrl::timerFired() {
  // A tick that comes during a poll, or when there is no selected line, does nothing.
  if (_requestFlag || !_selLine) return;
  _requestFlag = true;
  _busData = data::BusMonitor::getBusList(ConstData::goServerBase(), *_selLine, _imei.value_or(""));
  _requestFlag = false;
  // After an empty reply the pins of the last buses stay.
  if (!_busData.empty()) drawBusLocationLayer();
}

void LineBusMapViewCtrl::drawBusLocationLayer() {
  _mapView->removeAnnotations(pins(_busItems));
  _busItems.clear();
  for (const auto& bus : _busData) {
    if (!bus.lat || !bus.lng) continue;  // no position reported: no pin
    // A zero coordinate ends the bus pins, so every later bus gets none; a missing coordinate only
    // skips its own bus.
    if (*bus.lat == 0 || *bus.lng == 0) break;
    auto pin = std::make_shared<rows::RouteAnnotation>();
    pin->coordinate = displayCoordinate(*bus.lat, *bus.lng);
    if (bus.busCode) pin->title = std::to_string(*bus.busCode);
    // Every bus pin gets type 2, which sets it apart from the stop types 0, 1 and 4.
    pin->type = 2;
    _busItems.push_back(pin);
  }
  _mapView->addAnnotations(pins(_busItems));
}

std::shared_ptr<AnnotationView> LineBusMapViewCtrl::getRouteAnnotationView_viewForAnnotation(
    MapView& map, const std::shared_ptr<PointAnnotation>& annotation) {
  return rows::routeAnnotationView(map, annotation, rows::RouteMapKind::LineMap);
}

std::shared_ptr<AnnotationView> LineBusMapViewCtrl::mapView_viewForAnnotation(
    MapView& map, const std::shared_ptr<PointAnnotation>& annotation) {
  // Only route annotations get a view; any other annotation gets null.
  if (!std::dynamic_pointer_cast<rows::RouteAnnotation>(annotation)) return nullptr;
  return getRouteAnnotationView_viewForAnnotation(map, annotation);
}

std::shared_ptr<OverlayView> LineBusMapViewCtrl::mapView_viewForOverlay(MapView&,
                                                                        const std::shared_ptr<Overlay>& overlay) {
  if (!std::dynamic_pointer_cast<Polyline>(overlay)) return nullptr;
  // One renderer for the screen, made on the first request.
  if (!_polylineView) {
    // Built around the first polyline that is asked for; every later request returns this same
    // view.
    _polylineView = std::make_shared<PolylineView>(overlay);
    _polylineView->fillColor = platform::Color::cyanColor();
    _polylineView->strokeColor = platform::Color::rgba(0, 0, 1.0, 0.7);
    _polylineView->lineWidth = 5.0;
  }
  return _polylineView;
}

void LineBusMapViewCtrl::viewWillDisappear(bool) {
  if (_timer) _timer->invalidate();
  // Undoes what viewWillAppear and the polls added; the delegate is cleared last, so the map stops
  // calling back into this screen while it is hidden.
  if (_polyLine) _mapView->removeOverlay(_polyLine);
  _mapView->removeAnnotations(pins(_busItems));
  _mapView->removeAnnotations(pins(_staItems));
  _mapView->viewWillDisappear();
  _mapView->setDelegate(nullptr);
}

}  // namespace lines
