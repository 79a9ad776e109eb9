/*
 * Lets the rider pick a place on the map for the address-mode screen. viewDidLoad makes the pin,
 * the reverse geocoder and the location service, and starts locating. While the screen is shown,
 * the controller is the delegate of the map, the service and the geocoder, and each position
 * update recentres the map. A long press moves the single pin to the pressed point and sends a
 * reverse-geocode request, whose answer becomes the pin's title. viewWillDisappear clears the
 * delegates and may write the pin's place into `_send`; the destructor stops the location service.
 */
#include "trip/screens/MapPickViewCtrl.h"

#include "platform/core/Console.h"
#include "trip/screens/CityMap.h"
#include "trip/screens/TakeBusViewCtrl.h"

namespace trip {

using platform::map::PoiInfo;

// Location updates started in viewDidLoad run until here, not until the screen disappears;
// viewWillDisappear only drops the delegate.
MapPickViewCtrl::~MapPickViewCtrl() {
  if (_locService) _locService->stopUserLocationService();
}

void MapPickViewCtrl::loadView() {
  _mapView = makeCityMap();
  setView(_mapView);
}

void MapPickViewCtrl::viewDidLoad() {
  ViewController::viewDidLoad();
  _mapView->mapType = 1;
  // Zoom 16, closer than the route map's 12.
  _mapView->setZoomLevel(16.0);
  _mapView->showsUserLocation = false;
  _mapView->userTrackingMode = 0;
  _mapView->showsUserLocation = true;
  // One pin is made here and reused by every long press. It is not on the map until the first
  // press.
  _annotation = std::make_shared<platform::map::PointAnnotation>();
  _search = std::make_shared<platform::map::GeoCodeSearch>();
  _locService = std::make_shared<platform::map::LocationService>();
  // Updates reach didUpdateUserLocation only once viewWillAppear has set the delegate.
  _locService->startUserLocationService();
}

void MapPickViewCtrl::viewWillAppear(bool) {
  if (_mapView) _mapView->viewWillAppear();
  if (_locService) _locService->setDelegate(this);
  if (_mapView) _mapView->setDelegate(this);
  if (_search) _search->setDelegate(this);
}

void MapPickViewCtrl::viewWillDisappear(bool) {
  if (_mapView) _mapView->viewWillDisappear();
  if (_mapView) _mapView->setDelegate(nullptr);
  if (_locService) _locService->setDelegate(nullptr);
  if (_search) _search->setDelegate(nullptr);
  // Only a pin with an address names a place; the place is a record of its
  // own, so the history and the home and work places keep theirs.
  if (!_send || !_annotation || !_annotation->title || (_nFlag != 0 && _nFlag != 1)) return;
  // `_nFlag` 0 picks the start field and place, and 1 the destination. If the field is already
  // gone, only the place is written.
  auto field = (_nFlag == 0 ? _send->startText : _send->endText).lock();
  if (field) field->setText(*_annotation->title);
  // The new place is built from the pin's title, an empty middle member and the pin's coordinate.
  auto place = std::make_shared<PoiInfo>(PoiInfo{_annotation->title, std::nullopt, _annotation->coordinate});
  (_nFlag == 0 ? _send->_startPoi : _send->_endPoi) = place;
}

void MapPickViewCtrl::didUpdateUserLocation(platform::map::LocationService&,
                                            const platform::map::UserLocation& location) {
  // An update without a coordinate is ignored.
  if (!_mapView || !location.coordinate) return;
  // The map comes back to the rider at every update.
  _mapView->setCenterCoordinate_animated(*location.coordinate, false);
  _mapView->updateLocationData(location);
}

void MapPickViewCtrl::didStopLocatingUser(platform::map::LocationService&) {
  platform::Console::print("stop location!");
}

void MapPickViewCtrl::didFailToLocateUserWithError(platform::map::LocationService&,
                                                   const platform::location::LocationError&) {
  platform::Console::print("location error!");
}

// The pin is taken off before its coordinate changes and put back afterwards, so the map shows it
// at the new point. Its title stays as it was until a geocode answer replaces it.
void MapPickViewCtrl::mapview_onLongClick(platform::map::MapView&, platform::map::Coordinate2D coordinate) {
  if (_annotation && _mapView) _mapView->removeAnnotation(_annotation);
  if (_annotation) _annotation->coordinate = coordinate;
  platform::map::ReverseGeoCodeOption request;
  request.reverseGeoPoint = coordinate;
  // A false return means the request was not sent. The failure is logged, and the pin is still
  // placed.
  if (_search && !_search->reverseGeoCode(request)) platform::Console::print("坐标解析失败");
  if (_mapView && _annotation) _mapView->addAnnotation(_annotation);
}

void MapPickViewCtrl::onGetReverseGeoCodeResult(platform::map::GeoCodeSearch&,
                                                const std::optional<platform::map::ReverseGeoCodeResult>& result,
                                                int error) {
  // On an error the pin's title is left unchanged.
  if (error != 0) {
    platform::Console::print("坐标解析错误");
    return;
  }
  // A missing result also leaves the title as it was.
  if (result && _annotation) _annotation->title = result->address;
}

}  // namespace trip
