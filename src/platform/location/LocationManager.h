#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/location/Location.h"

namespace platform::location {

class LocationManager;

class LocationManagerDelegate {
 public:
  virtual ~LocationManagerDelegate() = default;
  virtual void locationManager_didUpdateLocations(LocationManager& manager, const std::vector<Location>& locations) {
    (void)manager;
    (void)locations;
  }
  virtual void locationManager_didFailWithError(LocationManager& manager, const LocationError& error) {
    (void)manager;
    (void)error;
  }
};

// The device's location service for one client: accuracy and distance filter,
// the permission request, start and stop of the updates. While updates run,
// the delegate (held weakly) hears the position of the location source in
// force: once soon after the start, then whenever the position has moved by
// more than the distance filter (`sourceMoved`); or it hears a failure when
// the position is unknown. Every callback comes through the main run loop,
// never inside a call. Main thread; owned by its client (std::shared_ptr).
class LocationManager : public std::enable_shared_from_this<LocationManager> {
 public:
  static constexpr double kCLLocationAccuracyBest = -1;
  static constexpr int kCLErrorLocationUnknown = 0;

  template <class T>
  void setDelegate(T* delegate) {
    delegatePtr_ = delegate;
    delegateLife_ = delegate ? delegate->weak_from_this() : std::weak_ptr<void>();
  }
  void clearDelegate() {
    delegatePtr_ = nullptr;
    delegateLife_.reset();
  }
  LocationManagerDelegate* delegateForTests() const { return delegateLife_.expired() ? nullptr : delegatePtr_; }

  double desiredAccuracy = 100;
  double distanceFilter = 0;  // metres; 0: every change
  void requestAlwaysAuthorization() { alwaysRequested_ = true; }
  bool alwaysAuthorizationRequested() const { return alwaysRequested_; }

  void startUpdatingLocation();
  void stopUpdatingLocation();
  bool isUpdating() const { return updating_; }

  // Tells every updating manager that the source's position changed (the
  // fake source, or a replayed track, calls this). Main thread.
  static void sourceMoved();

 private:
  void report();
  LocationManagerDelegate* delegatePtr_ = nullptr;
  std::weak_ptr<void> delegateLife_;
  bool alwaysRequested_ = false;
  bool updating_ = false;
  unsigned long long session_ = 0;
  std::optional<Location> lastReported_;
};

// Reverse geocoding: asks the location source in force for the places at a
// position and hands them to the completion through the main run loop, never
// inside the call. Main thread; each request may use a new geocoder.
class Geocoder {
 public:
  using Completion = std::function<void(const std::optional<std::vector<Placemark>>& placemarks,
                                        const std::optional<LocationError>& error)>;
  void reverseGeocodeLocation_completionHandler(const Location& location, Completion completion);
};

}  // namespace platform::location
