#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Timer;
}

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
// location is unknown (every location manager hears a failure) and
// geocoding answers with an error; without a city it finds no placemark.
//
// BUSRIDER_LOCATION_TRACK ("lat,lng;lat,lng;...") replays a track instead:
// the device is at the first point when its position is first asked, and
// moves on to the next point every BUSRIDER_LOCATION_TRACK_INTERVAL seconds
// (5 by default) of the run loop's clock, the updating location managers
// told at each move, until it stays at the last point. Points that do not
// read as coordinates are left out.
class ConfiguredLocation : public LocationSource {
 public:
  static constexpr const char* kPositionKey = "BUSRIDER_LOCATION";
  static constexpr const char* kCityKey = "BUSRIDER_LOCATION_CITY";
  static constexpr const char* kTrackKey = "BUSRIDER_LOCATION_TRACK";
  static constexpr const char* kTrackIntervalKey = "BUSRIDER_LOCATION_TRACK_INTERVAL";
  static constexpr double kCityRadius = 50000;
  static constexpr double kDefaultTrackInterval = 5;

  ConfiguredLocation() = default;
  ~ConfiguredLocation() override;

  std::optional<Location> currentLocation() override;
  std::vector<Placemark> placemarksFor(const Location& location, std::optional<LocationError>& error) override;
  // "lat,lng" to a coordinate; absent unless both are numbers in range.
  static std::optional<Coordinate2D> parseCoordinate(const std::string& text);
  // "lat,lng;lat,lng;..." to its coordinates, in order.
  static std::vector<Coordinate2D> parseTrack(const std::string& text);
  // Whether every point of a track reads as a coordinate.
  static bool parseTrackWhole(const std::string& text);

 private:
  // Where the replayed track stands now; starts the replay on first use.
  std::optional<Coordinate2D> trackPosition(const std::vector<Coordinate2D>& track);
  // One console warning for a setting that does not read, for each value.
  static void warnUnreadable(const char* key, const std::string& value);
  std::mutex mutex_;
  std::optional<std::chrono::nanoseconds> trackStart_;
  size_t trackIndex_ = 0;
  std::shared_ptr<platform::Timer> replay_;  // moves the device along on the run loop
};

}  // namespace platform::location
