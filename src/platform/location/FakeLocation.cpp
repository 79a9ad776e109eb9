/*
 * A test location source whose setters change state under one mutex, with the LocationSource
 * answers reading it back. Each geocoding request is counted whether it fails or not.
 */
#include "platform/location/FakeLocation.h"

#include "platform/location/LocationManager.h"

namespace platform::location {

std::optional<Location> FakeLocation::currentLocation() {
  std::lock_guard lock(mutex_);
  return position_;
}

std::vector<Placemark> FakeLocation::placemarksFor(const Location&, std::optional<LocationError>& error) {
  std::lock_guard lock(mutex_);
  ++requests_;
  error = error_;
  // A set error withholds the placemarks; with none set, `error` is cleared.
  return error_ ? std::vector<Placemark>{} : placemarks_;
}

void FakeLocation::moveTo(std::optional<Coordinate2D> position) {
  {
    std::lock_guard lock(mutex_);
    if (position)
      position_ = Location{*position, 10};
    else
      position_.reset();
  }
  // Called after unlocking, so a manager that asks currentLocation from there does not wait on
  // this mutex.
  LocationManager::sourceMoved();
}

void FakeLocation::setPlacemarks(std::vector<Placemark> placemarks) {
  std::lock_guard lock(mutex_);
  placemarks_ = std::move(placemarks);
}

void FakeLocation::setGeocodeError(std::optional<LocationError> error) {
  std::lock_guard lock(mutex_);
  error_ = std::move(error);
}

int FakeLocation::geocodeRequests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

}  // namespace platform::location
