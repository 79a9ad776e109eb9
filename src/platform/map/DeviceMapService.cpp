/*
 * Answers place searches, reverse geocoding and bus route planning from a city network obtained
 * through network_; each reports "not supported" when no network comes back. Names match
 * case-insensitively in ASCII and rank as exact, then prefix, then containing. Route planning
 * resolves both ends to a coordinate or a suggestion list and pairs the stops within walking
 * distance of each end. It turns every journey the network offers between them into a route of
 * walking and bus steps, keeps the best route per sequence of lines under the policy, then sorts
 * and trims the list.
 */
#include "platform/map/DeviceMapService.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "platform/core/Utf8.h"
#include "platform/location/Location.h"
#include "platform/map/MapGeometry.h"

namespace platform::map {

namespace {

constexpr size_t kMaxSuggestions = 10;

// ASCII letters in lower case: stop names come in capitals, riders type either.
std::string fold(const std::string& s) { return Utf8::foldedAscii(s); }

PoiInfo poiOf(const CityPlace& place) { return PoiInfo{place.name, place.address, place.location}; }

// The places whose name holds `keyword`: exact names, then names that begin
// with it, then the rest, each in the network's order.
std::vector<const CityPlace*> matching(const std::vector<CityPlace>& places, const std::string& keyword,
                                       size_t* exactCount = nullptr) {
  const std::string key = fold(keyword);
  std::vector<const CityPlace*> exact, prefix, rest;
  for (const auto& place : places) {
    const std::string name = fold(place.name);
    const auto at = name.find(key);
    if (at == std::string::npos) continue;
    (name == key ? exact : at == 0 ? prefix : rest).push_back(&place);
  }
  // Counted before the merge, so resolve can tell a single exact name from several.
  if (exactCount) *exactCount = exact.size();
  exact.insert(exact.end(), prefix.begin(), prefix.end());
  exact.insert(exact.end(), rest.begin(), rest.end());
  return exact;
}

// One end of a route search as the places resolve it.
struct End {
  std::optional<Coordinate2D> at;
  std::string title;
  std::vector<PoiInfo> suggestions;  // when the name leaves a choice
  bool unknown = false;              // no place of that name
};

End resolve(const PlanNode& node, const std::vector<CityPlace>& places) {
  End end;
  end.title = node.name.value_or("");
  // A coordinate wins; (0, 0) is what a place record that was never filled
  // holds, not a place of any city.
  if (node.pt && (node.pt->latitude != 0 || node.pt->longitude != 0)) {
    end.at = node.pt;
    return end;
  }
  if (end.title.empty()) {
    end.unknown = true;
    return end;
  }
  size_t exact = 0;
  const auto found = matching(places, end.title, &exact);
  // Exactly one exact name fixes the end, and it is found.front() because exact matches come
  // first. Two places with the same name, or only partial matches, give at most kMaxSuggestions
  // suggestions instead.
  if (exact == 1) {
    end.at = found.front()->location;
  } else if (found.empty()) {
    end.unknown = true;
  } else {
    for (size_t i = 0; i < found.size() && i < kMaxSuggestions; ++i) end.suggestions.push_back(poiOf(*found[i]));
  }
  return end;
}

// The nearest stop names within walking distance of `at`, nearest first.
std::vector<std::string> stopsNear(const std::vector<CityPlace>& places, Coordinate2D at) {
  std::vector<std::pair<double, const CityPlace*>> near;
  for (const auto& place : places) {
    if (!place.isStop) continue;
    const double d = DeviceMapService::distance(at, place.location);
    if (d <= DeviceMapService::kWalkRadius) near.emplace_back(d, &place);
  }
  // A stable sort, so stops at equal distance keep the network's order.
  std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> names;
  for (const auto& [d, place] : near) {
    // Several stops can share a name; only the nearest of each name counts, up to kStopsPerEnd
    // names.
    if (std::find(names.begin(), names.end(), place->name) != names.end()) continue;
    names.push_back(place->name);
    if (names.size() == DeviceMapService::kStopsPerEnd) break;
  }
  return names;
}

// Rounds to the nearest 10 metres: 347 gives "350" and 344 gives "340".
std::string metresText(double metres) { return std::to_string(std::lround(metres / 10) * 10); }

// A journey as a route of the kit, with what the policies rank it by.
struct Candidate {
  TransitRouteLine route;
  std::string lines;  // the sequence of lines: one route per sequence
  double seconds = 0;
  double walked = 0;
  size_t rides = 0;
};

std::optional<Candidate> routeOf(const End& from, const End& to, const TransitJourney& journey) {
  // A journey with no rides, or with any ride lacking a boarding and an alighting stop, gives no
  // route.
  if (journey.rides.empty()) return std::nullopt;
  for (const auto& ride : journey.rides)
    if (ride.stops.size() < 2) return std::nullopt;
  Candidate c;
  // Both ends are known to have coordinates, because transitRoute checks this before calling.
  c.route.starting = RouteNode{from.title, *from.at};
  c.route.terminal = RouteNode{to.title, *to.at};
  auto& steps = c.route.steps.emplace();
  auto walk = [&](Coordinate2D a, Coordinate2D b, const std::string& towards) {
    const double d = DeviceMapService::distance(a, b);
    c.walked += d;
    // A walk shorter than kMinWalk still adds to walked but adds no step.
    if (d < DeviceMapService::kMinWalk) return;
    TransitStep step;
    step.stepType = static_cast<int>(TransitStepType::Walking);
    step.instruction = "步行" + metresText(d) + "米，" + towards;
    step.entrace = a;
    step.points = {MapPointForCoordinate(a), MapPointForCoordinate(b)};
    steps.push_back(std::move(step));
  };
  double rideMetres = 0;
  Coordinate2D here = *from.at;
  for (size_t i = 0; i < journey.rides.size(); ++i) {
    const auto& ride = journey.rides[i];
    const auto& board = ride.stops.front();
    const auto& alight = ride.stops.back();
    // Each walk leads from the start, or from the previous alighting stop, to the boarding stop.
    // The text differs for the first boarding and for a transfer.
    walk(here, board.location, i == 0 ? "到达" + board.name : "到" + board.name + "换乘");
    TransitStep bus;
    bus.stepType = static_cast<int>(TransitStepType::Bus);
    bus.vehicleInfo = VehicleInfo{ride.lineTitle};
    bus.instruction = "在" + board.name + "上车，乘坐" + ride.lineTitle + "（方向：" + ride.terminal + "），经过" +
                      std::to_string(ride.stops.size() - 1) + "站，在" + alight.name + "下车";
    bus.entrace = board.location;
    for (size_t k = 0; k < ride.stops.size(); ++k) {
      bus.points.push_back(MapPointForCoordinate(ride.stops[k].location));
      if (k > 0) rideMetres += DeviceMapService::distance(ride.stops[k - 1].location, ride.stops[k].location);
    }
    steps.push_back(std::move(bus));
    here = alight.location;
    // Each line title and terminal, closed by ASCII unit and record separators, build a key for
    // the sequence of lines. The same lines ridden between other stops then count as one route.
    c.lines += ride.lineTitle + "\x1f" + ride.terminal + "\x1e";
  }
  walk(here, *to.at, "到达" + (to.title.empty() ? std::string("终点") : to.title));
  c.rides = journey.rides.size();
  // Walking distance is taken at walking speed and the bus distance, summed stop to stop, at bus
  // speed. One boarding wait is added per ride.
  c.seconds = c.walked / DeviceMapService::kWalkSpeed + rideMetres / DeviceMapService::kBusSpeed +
              static_cast<double>(c.rides) * DeviceMapService::kBoardingWait;
  return c;
}

// Whether `a` comes before `b` under the policy.
bool ranksBefore(int policy, const Candidate& a, const Candidate& b) {
  switch (policy) {
    case static_cast<int>(TransitPolicy::TransferFirst):
      // Tuples compare in order: TransferFirst ranks by rides, then time, then walking; WalkFirst
      // puts walking first; any other policy puts time first.
      return std::tie(a.rides, a.seconds, a.walked) < std::tie(b.rides, b.seconds, b.walked);
    case static_cast<int>(TransitPolicy::WalkFirst):
      return std::tie(a.walked, a.seconds, a.rides) < std::tie(b.walked, b.seconds, b.rides);
    default: return std::tie(a.seconds, a.walked, a.rides) < std::tie(b.seconds, b.walked, b.rides);
  }
}

}  // namespace

double DeviceMapService::distance(Coordinate2D a, Coordinate2D b) {
  using platform::location::Location;
  // The great-circle distance, computed through the location Location type.
  return Location{{a.latitude, a.longitude}}.distanceFromLocation(Location{{b.latitude, b.longitude}});
}

std::optional<PoiSearchAnswer> DeviceMapService::poiSearch(const CitySearchOption& option) {
  PoiSearchAnswer answer;
  auto network = network_ ? network_() : nullptr;
  if (!network) {
    answer.error = kSearchNotSupported;
    return answer;
  }
  const auto found = matching(network->places(), option.keyword);
  if (found.empty()) {
    answer.error = kSearchResultNotFound;
    return answer;
  }
  // A capacity below 1 counts as 1 and a negative page as page 0, while currentPageIndex echoes
  // the request. With 23 matches, capacity 10 and page 2, the answer lists items 20 to 22, and
  // pageNum is 3.
  const size_t capacity = static_cast<size_t>(std::max(1, option.pageCapacity));
  const size_t first = static_cast<size_t>(std::max(0, option.pageIndex)) * capacity;
  auto& list = answer.result.poiInfoList.emplace();
  for (size_t i = first; i < found.size() && i < first + capacity; ++i) list.push_back(poiOf(*found[i]));
  answer.result.totalPoiNum = static_cast<int>(found.size());
  answer.result.currentPageIndex = option.pageIndex;
  answer.result.pageNum = static_cast<int>((found.size() + capacity - 1) / capacity);
  return answer;
}

std::optional<ReverseGeoCodeAnswer> DeviceMapService::reverseGeoCode(const ReverseGeoCodeOption& option) {
  ReverseGeoCodeAnswer answer;
  auto network = network_ ? network_() : nullptr;
  if (!network) {
    answer.error = kSearchNotSupported;
    return answer;
  }
  const CityPlace* nearest = nullptr;
  // Starting at kGeocodeRadius excludes farther places; because of <=, a tie goes to the later
  // place.
  double best = kGeocodeRadius;
  for (const auto& place : network->places()) {
    const double d = distance(*option.reverseGeoPoint, place.location);
    if (d <= best) {
      best = d;
      nearest = &place;
    }
  }
  if (!nearest) {
    answer.error = kSearchResultNotFound;
    return answer;
  }
  answer.result = ReverseGeoCodeResult{nearest->name, nearest->location};
  return answer;
}

std::optional<TransitRouteAnswer> DeviceMapService::transitRoute(const TransitRoutePlanOption& option) {
  TransitRouteAnswer answer;
  auto network = network_ ? network_() : nullptr;
  if (!network) {
    answer.error = kSearchNotSupported;
    return answer;
  }
  const auto& places = network->places();
  const End from = resolve(option.from, places);
  const End to = resolve(option.to, places);
  // A name that matches nothing, or an end with neither a coordinate nor a name, fails the search
  // before any ambiguity is reported.
  if (from.unknown || to.unknown) {
    answer.error = kSearchResultNotFound;
    return answer;
  }
  // Only an end without a coordinate gets its suggestion list.
  if (!from.at || !to.at) {
    answer.error = kSearchAmbiguousRouteAddress;
    if (!from.at) answer.result.suggestAddrResult.startPoiList = from.suggestions;
    if (!to.at) answer.result.suggestAddrResult.endPoiList = to.suggestions;
    return answer;
  }
  if (distance(*from.at, *to.at) < kMinWalk) {
    answer.error = kSearchStartEndTooNear;
    return answer;
  }

  std::vector<Candidate> routes;
  std::map<std::string, size_t> byLines;
  const auto ends = stopsNear(places, *to.at);
  for (const auto& board : stopsNear(places, *from.at)) {
    for (const auto& alight : ends) {
      // A stop name that lies near both ends is never paired with itself.
      if (board == alight) continue;
      for (const auto& journey : network->journeys(board, alight)) {
        auto c = routeOf(from, to, journey);
        if (!c) continue;
        // The first journey of a line sequence takes a slot; later ones replace it only when they
        // rank before it under the policy.
        auto [it, fresh] = byLines.try_emplace(c->lines, routes.size());
        if (fresh)
          routes.push_back(std::move(*c));
        else if (ranksBefore(option.transitPolicy, *c, routes[it->second]))
          routes[it->second] = std::move(*c);
      }
    }
  }
  if (routes.empty()) {
    answer.error = kSearchResultNotFound;
    return answer;
  }
  // A stable sort, so equally ranked routes keep the order in which they were found.
  std::stable_sort(routes.begin(), routes.end(),
                   [&](const Candidate& a, const Candidate& b) { return ranksBefore(option.transitPolicy, a, b); });
  if (routes.size() > kMaxRoutes) routes.resize(kMaxRoutes);
  auto& list = answer.result.routes.emplace();
  for (auto& c : routes) list.push_back(std::move(c.route));
  return answer;
}

}  // namespace platform::map
