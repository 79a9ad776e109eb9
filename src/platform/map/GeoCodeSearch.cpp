/*
 * Sends a reverse geocoding through MapSearcher::send, which needs a point and the installed
 * service; the delegate later gets the result and error code.
 */
#include "platform/map/GeoCodeSearch.h"

namespace platform::map {

bool GeoCodeSearch::reverseGeoCode(const ReverseGeoCodeOption& option) {
  return send(
      this, option, [](MapService& service, const ReverseGeoCodeOption& o) { return service.reverseGeoCode(o); },
      [](GeoCodeSearch& me, GeoCodeSearchDelegate& delegate, const ReverseGeoCodeAnswer& answer) {
        delegate.onGetReverseGeoCodeResult(me, answer.result, answer.error);
      });
}

}  // namespace platform::map
