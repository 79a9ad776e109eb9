/*
 * Bridges the location manager to the map kit's delegate. Starting makes this service the
 * manager's delegate, and the manager's update and failure callbacks become UserLocation reports
 * or failure reports to the weakly held delegate. Stopping posts a stop notice through the run
 * loop, and the destructor detaches from the manager and stops it.
 */
#include "platform/map/LocationService.h"

#include "platform/core/RunLoop.h"

namespace platform::map {

LocationService::LocationService() : manager_(std::make_shared<platform::location::LocationManager>()) {}

LocationService::~LocationService() {
  // A service that is gone locates nobody: its manager stops with it.
  manager_->clearDelegate();
  manager_->stopUpdatingLocation();
}

void LocationService::startUserLocationService() {
  // The manager calls back through the run loop; this service is its delegate
  // while it lives.
  manager_->setDelegate(this);
  manager_->startUpdatingLocation();
}

void LocationService::stopUserLocationService() {
  // Stopping a service that is not updating is silent, and no stop notice is posted.
  if (!manager_->isUpdating()) return;
  manager_->stopUpdatingLocation();
  // The notice is posted rather than sent at once, and it is dropped if the service is gone by
  // then.
  postToMain(weakThis(this), [](LocationService& me) {
    if (auto delegate = me.delegate_.lock()) delegate->didStopLocatingUser(me);
  });
}

bool LocationService::isRunning() const { return manager_->isUpdating(); }

void LocationService::locationManager_didUpdateLocations(platform::location::LocationManager&,
                                                         const std::vector<platform::location::Location>& locations) {
  // Keeps this service alive while the delegate runs, even if the delegate releases it.
  auto keep = weak_from_this().lock();
  auto delegate = delegate_.lock();
  if (!delegate || locations.empty()) return;
  // Only the newest fix of a batch is reported.
  const auto& last = locations.back();
  UserLocation user;
  user.coordinate = Coordinate2D{last.coordinate.latitude, last.coordinate.longitude};
  user.horizontalAccuracy = last.horizontalAccuracy;
  user.updating = manager_->isUpdating();
  delegate->didUpdateUserLocation(*this, user);
}

void LocationService::locationManager_didFailWithError(platform::location::LocationManager&,
                                                       const platform::location::LocationError& error) {
  auto keep = weak_from_this().lock();
  if (auto delegate = delegate_.lock()) delegate->didFailToLocateUserWithError(*this, error);
}

}  // namespace platform::map
