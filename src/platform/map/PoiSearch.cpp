/*
 * Sends a city place search through the shared searcher: the installed map service answers, and
 * the result and error code go to onGetPoiResult.
 */
#include "platform/map/PoiSearch.h"

namespace platform::map {

bool PoiSearch::poiSearchInCity(const CitySearchOption& option) {
  return send(
      this, option, [](MapService& service, const CitySearchOption& o) { return service.poiSearch(o); },
      [](PoiSearch& me, PoiSearchDelegate& delegate, const PoiSearchAnswer& answer) {
        delegate.onGetPoiResult(me, answer.result, answer.error);
      });
}

}  // namespace platform::map
