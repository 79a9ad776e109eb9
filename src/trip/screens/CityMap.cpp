#include "trip/screens/CityMap.h"

#include "platform/ui/NavigationBar.h"
#include "platform/ui/Window.h"
#include "trip/planner/DeviceMapKit.h"

namespace trip {

std::shared_ptr<platform::map::MapView> makeCityMap() {
  using platform::ui::Window;
  auto map = std::make_shared<platform::map::MapView>(platform::Rect(
      0, 0, Window::kWidth, Window::kHeight - Window::kStatusBarHeight - platform::ui::NavigationBar::kHeight));
  // The stops of the network the on-device map kit answers from; none
  // before the city's stop table is there.
  if (auto network = DeviceMapKit::currentNetwork()) {
    std::vector<platform::map::Coordinate2D> stops;
    for (const auto& place : network->places())
      if (place.isStop) stops.push_back(place.location);
    map->setBaseMapPoints(std::move(stops));
  }
  return map;
}

}  // namespace trip
