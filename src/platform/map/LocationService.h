#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/location/LocationManager.h"
#include "platform/map/Annotation.h"
#include "platform/ui/Object.h"

namespace platform::map {

// The rider's position as the map kit reports it: where (absent when the
// fix has no position), how precisely, and whether updates still run.
struct UserLocation {
  std::optional<Coordinate2D> coordinate;
  double horizontalAccuracy = 0;  // metres
  bool updating = false;
  std::optional<std::string> title;
};

class LocationService;

class LocationServiceDelegate {
 public:
  virtual ~LocationServiceDelegate() = default;
  virtual void didUpdateUserLocation(LocationService& service, const UserLocation& location) = 0;
  virtual void didStopLocatingUser(LocationService& service) { (void)service; }
  virtual void didFailToLocateUserWithError(LocationService& service, const platform::location::LocationError& error) {
    (void)service;
    (void)error;
  }
};

// The map kit's user-location service: started, it reports the device's
// position (from the location source in force: configuration, a replayed
// track, or a test's fake) to its delegate, or a failure while the
// position is unknown; stopped, it tells the delegate that it stopped. Every
// callback comes through the run loop, never inside a call, to the delegate
// of that moment (held weakly). Destroying the service stops it.
// Main thread; owned by the screen that locates.
class LocationService : public platform::ui::Object, public platform::location::LocationManagerDelegate {
 public:
  LocationService();
  ~LocationService() override;

  void setDelegate(platform::WeakRef<LocationServiceDelegate> d) { delegate_ = std::move(d); }
  const platform::WeakRef<LocationServiceDelegate>& delegate() const { return delegate_; }

  void startUserLocationService();
  void stopUserLocationService();
  bool isRunning() const;

  void locationManager_didUpdateLocations(platform::location::LocationManager& manager,
                                          const std::vector<platform::location::Location>& locations) override;
  void locationManager_didFailWithError(platform::location::LocationManager& manager,
                                        const platform::location::LocationError& error) override;

 private:
  std::shared_ptr<platform::location::LocationManager> manager_;
  platform::WeakRef<LocationServiceDelegate> delegate_;
};

}  // namespace platform::map
