/*
 * Registers the seven trip screens with `ScreenRegistry` under their class names. Each factory
 * makes a new instance every time the registry calls it.
 */
#include "trip/screens/TripScreens.h"

#include "platform/ui/ScreenRegistry.h"
#include "trip/screens/BusTabBarCtrl.h"
#include "trip/screens/BusTransferViewCtrl.h"
#include "trip/screens/MapLineViewCtrl.h"
#include "trip/screens/MapPickViewCtrl.h"
#include "trip/screens/TakeBus2ViewCtrl.h"
#include "trip/screens/TakeBusViewCtrl.h"
#include "trip/screens/TransferStepsViewCtrl.h"

namespace trip {

void registerScreens() {
  using platform::ui::ScreenRegistry;
  ScreenRegistry::registerScreen("BusTabBarCtrl", [] { return std::make_shared<BusTabBarCtrl>(); });
  ScreenRegistry::registerScreen("TakeBusViewCtrl", [] { return std::make_shared<TakeBusViewCtrl>(); });
  ScreenRegistry::registerScreen("MapPickViewCtrl", [] { return std::make_shared<MapPickViewCtrl>(); });
  ScreenRegistry::registerScreen("MapLineViewCtrl", [] { return std::make_shared<MapLineViewCtrl>(); });
  ScreenRegistry::registerScreen("TakeBus2ViewCtrl", [] { return std::make_shared<TakeBus2ViewCtrl>(); });
  ScreenRegistry::registerScreen("BusTransferViewCtrl", [] { return std::make_shared<BusTransferViewCtrl>(); });
  // This is the name the registry uses to build the transfer steps screen.
  ScreenRegistry::registerScreen("TransferStepsViewCtrl", [] { return std::make_shared<TransferStepsViewCtrl>(); });
}

}  // namespace trip
