#pragma once

#include <cstdint>
#include <memory>

#include "platform/map/GeoCodeSearch.h"
#include "platform/map/LocationService.h"
#include "platform/map/MapView.h"
#include "platform/ui/ViewController.h"

namespace trip {

class TakeBusViewCtrl;

// Picks the start or destination of an address-mode trip on the map: the
// map follows the rider's position; a long press drops the one pin there and
// asks reverse geocoding for its address, which becomes the pin's title.
// Leaving the screen writes the pin's place (its address as the name, the
// pressed point as the coordinate) into the address-mode screen as a new
// place record: the start for `_nFlag` 0, the destination for 1. A pin
// without an address writes nothing.
//
// Main thread. Made by the screen registry for "toMapPick" and owned by the
// navigation controller; the address-mode screen sets `_send` and `_nFlag`
// before it appears. It owns its map view, pin, reverse geocoder and
// location service (stopped when the screen goes), and is their delegate
// while shown.
class MapPickViewCtrl : public platform::ui::ViewController,
                        public platform::map::MapViewDelegate,
                        public platform::map::LocationServiceDelegate,
                        public platform::map::GeoCodeSearchDelegate {
 public:
  MapPickViewCtrl() = default;
  ~MapPickViewCtrl() override;

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void didReceiveMemoryWarning() override { ViewController::didReceiveMemoryWarning(); }

  void didUpdateUserLocation(platform::map::LocationService& service,
                             const platform::map::UserLocation& location) override;
  void didStopLocatingUser(platform::map::LocationService& service) override;
  void didFailToLocateUserWithError(platform::map::LocationService& service,
                                    const platform::location::LocationError& error) override;
  void mapview_onLongClick(platform::map::MapView& map, platform::map::Coordinate2D coordinate) override;
  void onGetReverseGeoCodeResult(platform::map::GeoCodeSearch& searcher,
                                 const std::optional<platform::map::ReverseGeoCodeResult>& result, int error) override;

  std::shared_ptr<platform::map::LocationService> _locService;
  std::shared_ptr<platform::map::MapView> _mapView;
  std::shared_ptr<platform::map::PointAnnotation> _annotation;
  std::shared_ptr<platform::map::GeoCodeSearch> _search;
  std::shared_ptr<TakeBusViewCtrl> _send;
  int64_t _nFlag = 0;  // 0 write the start, 1 the destination, else nothing
};

}  // namespace trip
