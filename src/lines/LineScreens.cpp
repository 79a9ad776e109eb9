#include "lines/LineScreens.h"

#include "lines/LineQueryViewCtrl.h"
#include "lines/LineTabBarCtrl.h"
#include "lines/StationLineViewCtrl.h"
#include "lines/StationQueryViewCtrl.h"
#include "platform/ui/ScreenRegistry.h"

namespace lines {

void registerScreens() {
  using platform::ui::ScreenRegistry;
  ScreenRegistry::registerScreen("LineQueryViewCtrl", [] { return std::make_shared<LineQueryViewCtrl>(); });
  ScreenRegistry::registerScreen("StationQueryViewCtrl", [] { return std::make_shared<StationQueryViewCtrl>(); });
  ScreenRegistry::registerScreen("StationLineViewCtrl", [] { return std::make_shared<StationLineViewCtrl>(); });
  ScreenRegistry::registerScreen("LineTabBarCtrl", [] { return std::make_shared<LineTabBarCtrl>(); });
}

}  // namespace lines
