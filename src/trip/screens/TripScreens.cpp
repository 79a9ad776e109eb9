#include "trip/screens/TripScreens.h"

#include "platform/ui/ScreenRegistry.h"
#include "trip/screens/BusTabBarCtrl.h"

namespace trip {

void registerScreens() {
  platform::ui::ScreenRegistry::registerScreen("BusTabBarCtrl", [] { return std::make_shared<BusTabBarCtrl>(); });
}

}  // namespace trip
