/*
 * Fills the screen registry with a factory for each of the nine line and station screens, keyed by
 * class name. Each factory builds a new default-constructed controller every time it is called, so
 * each call yields a separate controller.
 */
#include "lines/LineScreens.h"

#include "lines/BusTableViewCtrl.h"
#include "lines/LineBusMapViewCtrl.h"
#include "lines/LineQueryViewCtrl.h"
#include "lines/LineTabBarCtrl.h"
#include "lines/LineTableViewCtrl.h"
#include "lines/LineTableViewCtrl2.h"
#include "lines/StationLineViewCtrl.h"
#include "lines/StationQueryViewCtrl.h"
#include "lines/StationTableViewCtrl.h"
#include "platform/ui/ScreenRegistry.h"

namespace lines {

void registerScreens() {
  using platform::ui::ScreenRegistry;
  // Each key is the exact class name. The lambdas capture nothing, so registering keeps no state
  // beyond the factories.
  ScreenRegistry::registerScreen("LineQueryViewCtrl", [] { return std::make_shared<LineQueryViewCtrl>(); });
  ScreenRegistry::registerScreen("StationQueryViewCtrl", [] { return std::make_shared<StationQueryViewCtrl>(); });
  ScreenRegistry::registerScreen("StationLineViewCtrl", [] { return std::make_shared<StationLineViewCtrl>(); });
  ScreenRegistry::registerScreen("LineTabBarCtrl", [] { return std::make_shared<LineTabBarCtrl>(); });
  ScreenRegistry::registerScreen("LineTableViewCtrl", [] { return std::make_shared<LineTableViewCtrl>(); });
  ScreenRegistry::registerScreen("StationTableViewCtrl", [] { return std::make_shared<StationTableViewCtrl>(); });
  ScreenRegistry::registerScreen("BusTableViewCtrl", [] { return std::make_shared<BusTableViewCtrl>(); });
  // The map made here starts with no `_selLine`. It gets one only when the container prepares its
  // "toLineBusMap" segue.
  ScreenRegistry::registerScreen("LineBusMapViewCtrl", [] { return std::make_shared<LineBusMapViewCtrl>(); });
  ScreenRegistry::registerScreen("LineTableViewCtrl2", [] { return std::make_shared<LineTableViewCtrl2>(); });
}

}  // namespace lines
