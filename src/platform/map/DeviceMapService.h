#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/map/MapService.h"
#include "platform/map/TransitNetwork.h"

namespace platform::map {

// The map kit answered on the device from the current city's transit data
// (TransitNetwork: the stops and the city's place list, and the journeys
// between two stops). There are no streets or addresses here:
// - place search: the places whose name holds the keyword (ASCII letters in
//   either case), exact names first, then names that begin with it, then the
//   rest, each in the network's order; one page of `pageCapacity`;
// - reverse geocoding: the nearest place within kGeocodeRadius, answered with
//   its name as the address and its own coordinate;
// - transit route search: each end is its coordinate, or else the one place
//   of that name (several or none of that exact name: code 2 with the
//   places whose name holds it as suggestions; none at all: not found); the
//   stops within walking distance of each end are paired, the journeys
//   between each pair become routes of walks (straight lines) and bus rides,
//   one route per sequence of lines, ranked by the policy: 3 the least time,
//   4 the fewest changes, 5 the least walking.
// The network is asked for at each request (the city may have changed);
// without one every search answers kSearchNotSupported.
//
// Main thread (the network it asks may be shared with other threads).
// Installed once at start-up with MapService::install.
class DeviceMapService : public MapService {
 public:
  using NetworkProvider = std::function<std::shared_ptr<const TransitNetwork>()>;

  static constexpr double kGeocodeRadius = 500;  // metres
  static constexpr double kWalkRadius = 800;     // metres to a stop that a route may start or end at
  static constexpr size_t kStopsPerEnd = 6;      // nearest stop names tried at each end
  static constexpr size_t kMaxRoutes = 10;
  static constexpr double kMinWalk = 20;        // metres: a shorter walk is no step of its own
  static constexpr double kWalkSpeed = 1.2;     // metres per second
  static constexpr double kBusSpeed = 5.0;      // metres per second, stops included
  static constexpr double kBoardingWait = 300;  // seconds of waiting at every boarding

  explicit DeviceMapService(NetworkProvider network) : network_(std::move(network)) {}

  std::optional<PoiSearchAnswer> poiSearch(const CitySearchOption& option) override;
  std::optional<ReverseGeoCodeAnswer> reverseGeoCode(const ReverseGeoCodeOption& option) override;
  std::optional<TransitRouteAnswer> transitRoute(const TransitRoutePlanOption& option) override;

  // Great-circle distance in metres.
  static double distance(Coordinate2D a, Coordinate2D b);

 private:
  NetworkProvider network_;
};

}  // namespace platform::map
