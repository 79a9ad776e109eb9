/*
 * Each search override records its option, then takes the next scripted answer by the shared
 * queue-or-handler step; the shorthands build answers from plain values.
 */
#include "platform/map/ScriptedMapService.h"

namespace platform::map {

std::optional<PoiSearchAnswer> ScriptedMapService::poiSearch(const CitySearchOption& option) {
  // The request is recorded before any answer is chosen, so refused requests also appear in
  // poiRequests.
  poiRequests.push_back(option);
  return next(poiAnswers_, onPoi, option);
}

std::optional<ReverseGeoCodeAnswer> ScriptedMapService::reverseGeoCode(const ReverseGeoCodeOption& option) {
  geoRequests.push_back(option);
  return next(geoAnswers_, onGeo, option);
}

std::optional<TransitRouteAnswer> ScriptedMapService::transitRoute(const TransitRoutePlanOption& option) {
  routeRequests.push_back(option);
  return next(routeAnswers_, onRoute, option);
}

void ScriptedMapService::queuePlaces(std::vector<PoiInfo> places) {
  PoiSearchAnswer answer;
  answer.result.totalPoiNum = static_cast<int>(places.size());
  // A non-empty list counts as one page; an empty list gives page 0 and a total of 0.
  answer.result.pageNum = places.empty() ? 0 : 1;
  answer.result.poiInfoList = std::move(places);
  queuePoi(std::move(answer));
}

void ScriptedMapService::queueAddress(std::string address, Coordinate2D location) {
  queueGeo(ReverseGeoCodeAnswer{ReverseGeoCodeResult{std::move(address), location}, kSearchNoError});
}

void ScriptedMapService::queueRoutes(std::vector<TransitRouteLine> routes) {
  TransitRouteAnswer answer;
  answer.result.routes = std::move(routes);
  queueRoute(std::move(answer));
}

void ScriptedMapService::queueRouteError(int error, SuggestAddrResult suggestions) {
  TransitRouteAnswer answer;
  answer.error = error;
  // The suggestions are stored along with any error code the test gives.
  answer.result.suggestAddrResult = std::move(suggestions);
  queueRoute(std::move(answer));
}

}  // namespace platform::map
