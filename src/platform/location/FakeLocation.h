#pragma once

#include <mutex>
#include <optional>
#include <vector>

#include "platform/location/Location.h"

namespace platform::location {

// A location source whose position and geocoding answers a test sets:
// `moveTo` tells the updating location managers, `setPlacemarks` and
// `setGeocodeError` decide what the next reverse geocoding answers. Counts
// the geocoding requests. Any thread sets; asked on the main thread.
class FakeLocation : public LocationSource {
 public:
  std::optional<Location> currentLocation() override;
  std::vector<Placemark> placemarksFor(const Location& location, std::optional<LocationError>& error) override;

  // Moves the device (absent: position unknown) and tells the updating managers.
  void moveTo(std::optional<Coordinate2D> position);
  void setPlacemarks(std::vector<Placemark> placemarks);
  void setGeocodeError(std::optional<LocationError> error);
  int geocodeRequests() const;

 private:
  mutable std::mutex mutex_;
  std::optional<Location> position_;
  std::vector<Placemark> placemarks_;
  std::optional<LocationError> error_;
  int requests_ = 0;
};

}  // namespace platform::location
