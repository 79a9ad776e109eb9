/*
 * Sends a transit route search through the shared searcher: the installed map service plans it,
 * and the result and error code go to onGetTransitRouteResult.
 */
#include "platform/map/TransitRouteSearch.h"

namespace platform::map {

bool TransitRouteSearch::transitSearch(const TransitRoutePlanOption& option) {
  return send(
      this, option, [](MapService& service, const TransitRoutePlanOption& o) { return service.transitRoute(o); },
      [](TransitRouteSearch& me, TransitRouteSearchDelegate& delegate, const TransitRouteAnswer& answer) {
        delegate.onGetTransitRouteResult(me, answer.result, answer.error);
      });
}

}  // namespace platform::map
