#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/map/MapService.h"

namespace platform::map {

// A map kit that answers exactly what a test hands it. Each kind of search
// takes its next answer from its own queue (an absent entry refuses that
// request); with its queue empty it asks the kind's handler when one is set,
// and refuses otherwise. Every request that reached it is kept, in order.
// Main thread; the test owns it and installs it with MapService::install.
class ScriptedMapService : public MapService {
 public:
  using PoiHandler = std::function<std::optional<PoiSearchAnswer>(const CitySearchOption&)>;
  using GeoHandler = std::function<std::optional<ReverseGeoCodeAnswer>(const ReverseGeoCodeOption&)>;
  using RouteHandler = std::function<std::optional<TransitRouteAnswer>(const TransitRoutePlanOption&)>;

  std::optional<PoiSearchAnswer> poiSearch(const CitySearchOption& option) override;
  std::optional<ReverseGeoCodeAnswer> reverseGeoCode(const ReverseGeoCodeOption& option) override;
  std::optional<TransitRouteAnswer> transitRoute(const TransitRoutePlanOption& option) override;

  // The next answers, in order; std::nullopt refuses the request.
  void queuePoi(std::optional<PoiSearchAnswer> answer) { poiAnswers_.push_back(std::move(answer)); }
  void queueGeo(std::optional<ReverseGeoCodeAnswer> answer) { geoAnswers_.push_back(std::move(answer)); }
  void queueRoute(std::optional<TransitRouteAnswer> answer) { routeAnswers_.push_back(std::move(answer)); }
  // Shorthands: places found (code 0), a place at an address (code 0), routes (code 0).
  void queuePlaces(std::vector<PoiInfo> places);
  void queueAddress(std::string address, Coordinate2D location);
  void queueRoutes(std::vector<TransitRouteLine> routes);
  void queueRouteError(int error, SuggestAddrResult suggestions = {});

  PoiHandler onPoi;
  GeoHandler onGeo;
  RouteHandler onRoute;

  std::vector<CitySearchOption> poiRequests;
  std::vector<ReverseGeoCodeOption> geoRequests;
  std::vector<TransitRoutePlanOption> routeRequests;

 private:
  template <class Answer, class Option, class Handler>
  static std::optional<Answer> next(std::deque<std::optional<Answer>>& queue, const Handler& handler,
                                    const Option& option) {
    if (queue.empty()) return handler ? handler(option) : std::nullopt;
    std::optional<Answer> answer;
    answer.swap(queue.front());
    queue.pop_front();
    return answer;
  }
  std::deque<std::optional<PoiSearchAnswer>> poiAnswers_;
  std::deque<std::optional<ReverseGeoCodeAnswer>> geoAnswers_;
  std::deque<std::optional<TransitRouteAnswer>> routeAnswers_;
};

}  // namespace platform::map
