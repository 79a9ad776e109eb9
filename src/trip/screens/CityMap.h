#pragma once

#include <memory>

#include "platform/map/MapView.h"

namespace trip {

// A map that fills a screen under the navigation bar, with the current
// city's stops drawn faint under everything (the map has no tiles of its
// own): what the map picker and the route map show. Main thread; the screen
// that asks owns the map.
std::shared_ptr<platform::map::MapView> makeCityMap();

}  // namespace trip
