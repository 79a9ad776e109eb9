#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/records/BusBean.h"
#include "data/records/LineBean.h"
#include "platform/core/Timer.h"
#include "platform/map/MapView.h"
#include "platform/ui/ViewController.h"
#include "rows/RouteAnnotation.h"

namespace lines {

// The line map: one direction of a line on the map, with a pin for each stop
// (start, end and the stops between), a polyline through the stop pins in
// travel order and a pin for each bus now running, refreshed by a repeating
// timer from the moment the screen loads until it disappears. The city's
// other stops lie faintly under it, so that the rider sees where the line
// runs. The line detail container opens it ("toLineBusMap") with the line of
// the direction it shows in `_selLine`; without one the map shows and polls
// nothing.
//
// Main thread only. Made by the screen registry, owned by the navigation
// controller that shows it; its timer refers to it weakly.
class LineBusMapViewCtrl : public platform::ui::ViewController, public platform::map::MapViewDelegate {
 public:
  ~LineBusMapViewCtrl() override;

  std::shared_ptr<platform::map::MapView> _mapView;
  // The line direction shown, with its stops in travel order.
  std::optional<data::LineBean> _selLine;
  std::shared_ptr<platform::Timer> _timer;
  bool _requestFlag = false;
  std::vector<data::BusBean> _busData;
  std::optional<std::string> _imei;
  std::vector<std::shared_ptr<rows::RouteAnnotation>> _busItems;
  std::vector<std::shared_ptr<rows::RouteAnnotation>> _staItems;
  std::shared_ptr<platform::map::Polyline> _polyLine;
  std::shared_ptr<platform::map::PolylineView> _polylineView;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void didReceiveMemoryWarning() override { ViewController::didReceiveMemoryWarning(); }

  // The stop pins (the stops up to the first without a position), the map
  // centred on the first stop.
  void drawLineStationLayer();
  // The polyline through the stop pins.
  void drawLineBetweenTwoStation();
  // One poll of the bus positions.
  void timerFired();
  // The bus pins of the last poll (up to the first bus without a position).
  void drawBusLocationLayer();
  std::shared_ptr<platform::map::AnnotationView> getRouteAnnotationView_viewForAnnotation(
      platform::map::MapView& map, const std::shared_ptr<platform::map::PointAnnotation>& annotation);

  std::shared_ptr<platform::map::AnnotationView> mapView_viewForAnnotation(
      platform::map::MapView& map, const std::shared_ptr<platform::map::PointAnnotation>& annotation) override;
  std::shared_ptr<platform::map::OverlayView> mapView_viewForOverlay(
      platform::map::MapView& map, const std::shared_ptr<platform::map::Overlay>& overlay) override;

 private:
  std::vector<std::shared_ptr<platform::map::PointAnnotation>> pins(
      const std::vector<std::shared_ptr<rows::RouteAnnotation>>& items) const;
};

}  // namespace lines
