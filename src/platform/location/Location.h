#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::location {

// A position on the earth in degrees.
struct Coordinate2D {
  double latitude = 0;
  double longitude = 0;
};

// One reported position (a plain value).
struct Location {
  Coordinate2D coordinate;
  double horizontalAccuracy = 10;  // metres
  // Great-circle distance to another location, in metres.
  double distanceFromLocation(const Location& other) const;
};

// A reverse-geocoding answer: the parts of an address by key ("City", ...).
struct Placemark {
  std::map<std::string, std::string> addressDictionary;
};

// A failure of locating or geocoding.
struct LocationError {
  int code = 0;
  std::string localizedDescription;
};

// Where positions and place names come from: the app's configuration (a fixed
// position and its city), or a test's fake. One is in force per process
// (`current`). Asked on the main thread.
class LocationSource {
 public:
  virtual ~LocationSource() = default;
  // The device's position now; absent when it is not known.
  virtual std::optional<Location> currentLocation() = 0;
  // The places at a position; an error when the service cannot answer.
  virtual std::vector<Placemark> placemarksFor(const Location& location, std::optional<LocationError>& error) = 0;

  static std::shared_ptr<LocationSource> current();
  // Installs a source (tests); nullptr goes back to the configuration.
  static void install(std::shared_ptr<LocationSource> source);
};

// Positions from configuration: BUSRIDER_LOCATION ("latitude,longitude") is the
// device's fixed position, and BUSRIDER_LOCATION_CITY the city that reverse
// geocoding names for positions within 50 km of it. Without a position the
// location is unknown and geocoding answers with an error; without a city it
// finds no placemark.
class ConfiguredLocation : public LocationSource {
 public:
  static constexpr const char* kPositionKey = "BUSRIDER_LOCATION";
  static constexpr const char* kCityKey = "BUSRIDER_LOCATION_CITY";
  static constexpr double kCityRadius = 50000;

  std::optional<Location> currentLocation() override;
  std::vector<Placemark> placemarksFor(const Location& location, std::optional<LocationError>& error) override;
  // "lat,lng" to a coordinate; absent unless both are numbers in range.
  static std::optional<Coordinate2D> parseCoordinate(const std::string& text);
};

}  // namespace platform::location
