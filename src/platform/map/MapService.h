#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/map/TransitRoute.h"

namespace platform::map {

// The error codes of the map kit's searches. Screens tell 0, 1 (place
// search) and 2 (transit route search) apart; the others only mean "no
// result" and come with a reason.
enum SearchErrorCode : int {
  kSearchNoError = 0,
  kSearchAmbiguousKeyword = 1,       // a place search whose keyword matches nothing precisely
  kSearchAmbiguousRouteAddress = 2,  // a start or end of a route search that names several places
  kSearchNotSupported = 3,           // the kit has no data to answer with (no city loaded)
  kSearchResultNotFound = 4,         // nothing found
  kSearchStartEndTooNear = 5,        // start and end of a route search at the same place
};

// A place search in a city: places whose name holds the keyword.
struct CitySearchOption {
  std::string city;
  std::string keyword;
  int pageIndex = 0;
  int pageCapacity = 10;
};

// The places of one page of a place search (the list may be absent).
struct PoiResult {
  std::optional<std::vector<PoiInfo>> poiInfoList;
  int totalPoiNum = 0;
  int currentPageIndex = 0;
  int pageNum = 0;
};

// Reverse geocoding: the address of a point.
struct ReverseGeoCodeOption {
  std::optional<Coordinate2D> reverseGeoPoint;
};

// The address found for a point and where that address is (the found
// place's own coordinate, not the point that was asked).
struct ReverseGeoCodeResult {
  std::optional<std::string> address;
  Coordinate2D location;
};

// The answers of the map kit: one for each kind of search, with its error code.
struct PoiSearchAnswer {
  PoiResult result;
  int error = kSearchNoError;
};
struct ReverseGeoCodeAnswer {
  std::optional<ReverseGeoCodeResult> result;
  int error = kSearchNoError;
};
struct TransitRouteAnswer {
  TransitRouteResult result;
  int error = kSearchNoError;
};

// The side of the map kit that answers searches: on the device from the
// current city's data (DeviceMapService), or as a test scripts it
// (ScriptedMapService). Each call answers at once, on the main thread,
// inside the searcher's send; an absent answer means the kit refused the
// request (nothing is sent, no answer comes). The searchers deliver the
// answer later through the run loop.
//
// One service is in force per process (`install`); without one every
// search is refused. Main thread.
class MapService {
 public:
  virtual ~MapService() = default;
  virtual std::optional<PoiSearchAnswer> poiSearch(const CitySearchOption& option) = 0;
  virtual std::optional<ReverseGeoCodeAnswer> reverseGeoCode(const ReverseGeoCodeOption& option) = 0;
  virtual std::optional<TransitRouteAnswer> transitRoute(const TransitRoutePlanOption& option) = 0;

  static std::shared_ptr<MapService> current();
  // Installs a service (nullptr: none, every search refused).
  static void install(std::shared_ptr<MapService> service);

  // Whether a request carries what the kit needs to send it: a city and a
  // keyword; a point; a city and a start and an end, each with a name or a
  // coordinate.
  static bool isComplete(const CitySearchOption& option);
  static bool isComplete(const ReverseGeoCodeOption& option);
  static bool isComplete(const TransitRoutePlanOption& option);
};

}  // namespace platform::map
