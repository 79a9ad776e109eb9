#pragma once

#include <memory>
#include <optional>

#include "platform/map/MapView.h"
#include "platform/map/Overlay.h"
#include "platform/map/OverlayView.h"
#include "platform/map/TransitRoute.h"
#include "platform/ui/ViewController.h"
#include "trip/screens/RouteMapDestination.h"

namespace trip {

// The route map: one transit route of the map kit drawn on the map, the
// line through every step's points, a pin at its start ("起点") and end
// ("终点"), and a pin titled with the instruction at the entrance of every
// bus and walking step (a subway step gets none; its points still carry the
// line). The rider looks, taps pins to read them, and goes back. Each
// appearance centres the map on the start and adds the pins and a new line;
// each disappearance takes the line away (the pins stay). A one-step route
// shows no end pin.
//
// Main thread. Made by the screen registry for "toMapLine" and owned by the
// navigation controller; the steps screen hands it the route before it
// appears. It owns its map view, line and line renderer, and is the map's
// delegate while shown.
class MapLineViewCtrl : public platform::ui::ViewController,
                        public platform::map::MapViewDelegate,
                        public RouteMapDestination {
 public:
  MapLineViewCtrl() = default;

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void didReceiveMemoryWarning() override { ViewController::didReceiveMemoryWarning(); }

  void setRoute(const std::optional<platform::map::TransitRouteLine>& route) override { _route = route; }

  // Puts the route's pins and line on the map.
  void GetRountLineLayer();
  // The view of a route pin, by its type.
  std::shared_ptr<platform::map::AnnotationView> getRouteAnnotationView_viewForAnnotation(
      platform::map::MapView& map, const std::shared_ptr<platform::map::PointAnnotation>& annotation);

  std::shared_ptr<platform::map::AnnotationView> mapView_viewForAnnotation(
      platform::map::MapView& map, const std::shared_ptr<platform::map::PointAnnotation>& annotation) override;
  std::shared_ptr<platform::map::OverlayView> mapView_viewForOverlay(
      platform::map::MapView& map, const std::shared_ptr<platform::map::Overlay>& overlay) override;

  std::shared_ptr<platform::map::MapView> _mapView;
  std::optional<platform::map::TransitRouteLine> _route;
  std::shared_ptr<platform::map::Polyline> _polyLine;
  std::shared_ptr<platform::map::PolylineView> _polylineView;  // made at the map's first request, then kept
};

}  // namespace trip
