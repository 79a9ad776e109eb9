#include "trip/screens/TripScreens.h"

#include "platform/ui/ScreenRegistry.h"
#include "trip/planner/StopIndexCache.h"
#include "trip/screens/BusTabBarCtrl.h"

namespace trip {

void registerScreens() {
  using platform::ui::ScreenRegistry;
  ScreenRegistry::registerScreen("BusTabBarCtrl", [] { return std::make_shared<BusTabBarCtrl>(); });
  // From now on every stop-table update rebuilds the index of the stop search.
  StopIndexCache::shared();
}

}  // namespace trip
