#pragma once

#include "platform/map/MapSearcher.h"
#include "platform/map/MapService.h"

namespace platform::map {

class PoiSearch;

class PoiSearchDelegate {
 public:
  virtual ~PoiSearchDelegate() = default;
  // The answer of one place search: error 0 with the places found.
  virtual void onGetPoiResult(PoiSearch& searcher, const PoiResult& result, int error) = 0;
};

// The map kit's place searcher: places of a city whose name holds a keyword.
// `poiSearchInCity` answers at once whether the request was sent (a request
// without city or keyword, or one the kit refuses, is not); the answer
// comes later through the run loop (see MapSearcher). Main thread; owned by
// the screen that searches.
class PoiSearch : public MapSearcher<PoiSearchDelegate> {
 public:
  bool poiSearchInCity(const CitySearchOption& option);
};

}  // namespace platform::map
