/*
 * Registers the screens of the lines and trip modules, then on launch points the data layer at the
 * rider's chosen city, else the first listed one, and shows the screen registered as BusTabBarCtrl
 * in a new window under a navigation controller. Termination runs once, whether from terminate()
 * or the destructor.
 */
#include "app/AppSession.h"

#include <chrono>

#include "data/CityManager.h"
#include "data/ConstData.h"
#include "lines/LineScreens.h"
#include "platform/core/Console.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Thread.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/Window.h"
#include "trip/screens/TripScreens.h"

namespace app {

AppSession::AppSession() {
  // Registration comes first, since launch() makes its first screen by name from the registry.
  lines::registerScreens();
  trip::registerScreens();
}

AppSession::~AppSession() { terminate(); }

bool AppSession::launch() {
  using data::ConstData;
  auto cm = data::CityManager::getInstance();
  cm->loadCityList();
  auto cities = cm->getSwitchCityList();
  // A non-empty match for the selected code replaces the whole list, so its front becomes the city
  // used.
  if (auto chosen = cm->querySwitchCityByCode(cm->getSelectedCityCode()); !chosen.empty()) cities = chosen;
  if (!cities.empty()) {
    const auto& city = cities.front();
    const std::string host = "http://" + city.ip.value_or("") + ":";
    ConstData::setQueryUrl(host + city.serverPort.value_or("") + "/tolmschedule/PhoneQueryAction");
    ConstData::setQueryServerBase(host + city.serverPort.value_or(""));
    ConstData::setGoServerBase(host + city.goServerPort.value_or(""));
    ConstData::setCurCityName(city.cityName.value_or(""));
    cm->setSelectedCity(city);
    // The current switch city is set only when the server update reports success; the updated flag
    // below is set either way.
    if (cm->updateCityServer(false)) cm->setCurrentSwitchCity(city);
    ConstData::setCityUpdated(true);
  }
  auto first = platform::ui::ScreenRegistry::make("BusTabBarCtrl");
  if (!first) return false;
  window_ = std::make_shared<platform::ui::Window>();
  window_->setRootViewController(platform::ui::NavigationController::withRoot(first));
  window_->makeKeyAndVisible();
  return true;
}

void AppSession::terminate() {
  if (terminated_) return;
  terminated_ = true;
  platform::UserDefaults::standard().synchronize();
  window_.reset();
  // Work threads end by themselves; give them a moment, running their posts.
  auto& loop = platform::RunLoop::main();
  // At most 15 s of real time: each 10 ms turn runs posted main-loop work, and on a virtual clock
  // each turn also moves time 0.5 s so timed work comes due.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (platform::Thread::running() > 0 && std::chrono::steady_clock::now() < deadline) {
    loop.runOnce(platform::Seconds(0.01));
    if (loop.clock().isVirtual()) loop.advance(platform::Seconds(0.5));
  }
}

}  // namespace app
