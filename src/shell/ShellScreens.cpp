/*
 * Registers a factory for each shell screen under its class name; each factory makes a new screen
 * every time it is called, and the function keeps no state of its own.
 */
#include "shell/ShellScreens.h"

#include "platform/ui/ScreenRegistry.h"
#include "shell/CityViewCtrl.h"
#include "shell/SettingViewCtrl.h"
#include "shell/WebViewCtrl.h"
#include "shell/rootViewController.h"

namespace shell {

void registerScreens() {
  using platform::ui::ScreenRegistry;
  ScreenRegistry::registerScreen("rootViewController", [] { return std::make_shared<rootViewController>(); });
  ScreenRegistry::registerScreen("CityViewCtrl", [] { return std::make_shared<CityViewCtrl>(); });
  ScreenRegistry::registerScreen("SettingViewCtrl", [] { return std::make_shared<SettingViewCtrl>(); });
  ScreenRegistry::registerScreen("WebViewCtrl", [] { return std::make_shared<WebViewCtrl>(); });
}

}  // namespace shell
