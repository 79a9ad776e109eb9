/*
 * Holds the process-wide location source and the default, configuration-driven one.
 * ConfiguredLocation rereads the config on each call, and a track of points wins over a single
 * position. The first request for a track starts a repeating timer that walks the device along it
 * and tells location managers at each step. Placemarks come only from a configured city near the
 * current position.
 */
#include "platform/location/Location.h"

#include <cmath>
#include <cstdlib>
#include <mutex>
#include <set>

#include "platform/core/Config.h"
#include "platform/core/Console.h"
#include "platform/core/RunLoop.h"
#include "platform/location/LocationManager.h"

namespace platform::location {
namespace {
std::mutex g_mutex;
std::shared_ptr<LocationSource> g_source;
}  // namespace

// Haversine great-circle distance in metres on a sphere of mean Earth radius; one degree of
// latitude comes to about 111195 m.
double Location::distanceFromLocation(const Location& other) const {
  constexpr double kEarthRadius = 6371000.0;
  const double rad = M_PI / 180.0;
  const double lat1 = coordinate.latitude * rad, lat2 = other.coordinate.latitude * rad;
  const double dLat = lat2 - lat1, dLng = (other.coordinate.longitude - coordinate.longitude) * rad;
  const double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
                   std::cos(lat1) * std::cos(lat2) * std::sin(dLng / 2) * std::sin(dLng / 2);
  return 2 * kEarthRadius * std::atan2(std::sqrt(a), std::sqrt(1 - a));
}

std::shared_ptr<LocationSource> LocationSource::current() {
  std::lock_guard lock(g_mutex);
  // Made on first use, and made again after install(nullptr).
  if (!g_source) g_source = std::make_shared<ConfiguredLocation>();
  return g_source;
}

void LocationSource::install(std::shared_ptr<LocationSource> source) {
  std::lock_guard lock(g_mutex);
  g_source = std::move(source);
}

// strtod skips leading blanks and trailing spaces are allowed, but any other leftover rejects a
// part: "52.5, 13.4 " reads, while "1,2,3" does not. Infinities, NaN, latitudes beyond 90 and
// longitudes beyond 180 are refused.
std::optional<Coordinate2D> ConfiguredLocation::parseCoordinate(const std::string& text) {
  const auto comma = text.find(',');
  if (comma == std::string::npos) return std::nullopt;
  auto number = [](const std::string& s) -> std::optional<double> {
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    while (end && *end == ' ') ++end;
    if (!end || *end != '\0' || !std::isfinite(v)) return std::nullopt;
    return v;
  };
  auto lat = number(text.substr(0, comma)), lng = number(text.substr(comma + 1));
  if (!lat || !lng || std::fabs(*lat) > 90 || std::fabs(*lng) > 180) return std::nullopt;
  return Coordinate2D{*lat, *lng};
}

ConfiguredLocation::~ConfiguredLocation() {
  // The replay refers to this source: it ends with it.
  if (replay_) replay_->invalidate();
}

// Keeps the readable segments between ';' and skips the rest, so a trailing ';' or an empty text
// adds nothing.
std::vector<Coordinate2D> ConfiguredLocation::parseTrack(const std::string& text) {
  std::vector<Coordinate2D> track;
  size_t begin = 0;
  while (begin <= text.size()) {
    const size_t end = std::min(text.find(';', begin), text.size());
    if (auto c = parseCoordinate(text.substr(begin, end - begin))) track.push_back(*c);
    begin = end + 1;
  }
  return track;
}

// Fails on any unreadable segment, including the empty one after a trailing ';'.
bool ConfiguredLocation::parseTrackWhole(const std::string& text) {
  size_t begin = 0;
  while (begin <= text.size()) {
    const size_t end = std::min(text.find(';', begin), text.size());
    if (!parseCoordinate(text.substr(begin, end - begin))) return false;
    begin = end + 1;
  }
  return true;
}

std::optional<Coordinate2D> ConfiguredLocation::trackPosition(const std::vector<Coordinate2D>& track) {
  std::lock_guard lock(mutex_);
  // Only the first request reads the interval and starts the timer; trackStart_ marks that this
  // has happened.
  if (!trackStart_) {
    trackStart_ = RunLoop::main().now();
    double interval = kDefaultTrackInterval;
    const std::string configured = platform::Config::instance().get(kTrackIntervalKey);
    char* end = nullptr;
    // Falls back to kDefaultTrackInterval unless the setting reads as a positive finite number.
    if (const double v = std::strtod(configured.c_str(), &end); end != configured.c_str() && v > 0 && std::isfinite(v))
      interval = v;
    if (track.size() > 1) {
      // Each tick moves the device to the next point and tells the managers;
      // the timer ends at the last point.
      replay_ = Timer::scheduled(Seconds(interval), true, [this, last = track.size() - 1](Timer& timer) {
        {
          std::lock_guard inner(mutex_);
          if (trackIndex_ < last) ++trackIndex_;
          if (trackIndex_ == last) timer.invalidate();
        }
        LocationManager::sourceMoved();
      });
    }
  }
  // Clamped because the track is reread from configuration on each call and may be shorter than
  // the one the timer counts along.
  return track[std::min(trackIndex_, track.size() - 1)];
}

void ConfiguredLocation::warnUnreadable(const char* key, const std::string& value) {
  // Once for each value in the process: the position is asked for again and again.
  static std::mutex mutex;
  static std::set<std::string> warned;
  {
    std::lock_guard lock(mutex);
    if (!warned.insert(std::string(key) + "=" + value).second) return;
  }
  Console::print(std::string("warning: ") + key + " does not read as " +
                 (key == std::string(kTrackKey) ? "latitude,longitude;latitude,longitude;..." : "latitude,longitude") +
                 ": \"" + value + "\"; no location from it");
}

std::optional<Location> ConfiguredLocation::currentLocation() {
  const std::string trackText = platform::Config::instance().get(kTrackKey);
  const auto track = parseTrack(trackText);
  // A partly readable track such as "1,2;x" still gives position (1,2) but also warns.
  if (!trackText.empty() && (track.empty() || !parseTrackWhole(trackText))) warnUnreadable(kTrackKey, trackText);
  std::optional<Coordinate2D> c;
  if (!track.empty()) {
    c = trackPosition(track);
  } else {
    // The single position is used only when no track point could be read.
    const std::string position = platform::Config::instance().get(kPositionKey);
    c = parseCoordinate(position);
    if (!c && !position.empty()) warnUnreadable(kPositionKey, position);
  }
  if (!c) return std::nullopt;
  return Location{*c, 10};
}

// Without a current position this reports error 2. Otherwise it answers one City placemark when a
// city is configured and `location` lies within kCityRadius of here, else nothing, leaving `error`
// untouched.
std::vector<Placemark> ConfiguredLocation::placemarksFor(const Location& location,
                                                         std::optional<LocationError>& error) {
  auto here = currentLocation();
  if (!here) {
    error = LocationError{2, "no geocoding service configured"};
    return {};
  }
  const std::string city = platform::Config::instance().get(kCityKey);
  if (city.empty() || location.distanceFromLocation(*here) > kCityRadius) return {};
  return {Placemark{{{"City", city}}}};
}

}  // namespace platform::location
