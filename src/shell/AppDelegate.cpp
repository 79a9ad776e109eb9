#include "shell/AppDelegate.h"

#include "data/ConstData.h"
#include "platform/core/AppFolders.h"
#include "platform/core/Config.h"
#include "platform/core/Console.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ViewDefinitions.h"
#include "platform/ui/Window.h"
#include "shell/CityResolution.h"
#include "trip/planner/DeviceMapKit.h"

namespace shell {
using data::ConstData;
using platform::Console;

namespace {
// The watched host: the configured one, else the host of the city directory,
// the first server the app needs.
std::string reachabilityHost() {
  auto& config = platform::Config::instance();
  if (auto host = config.get(AppDelegate::kReachabilityHostKey); !host.empty()) return host;
  std::string url = config.get(data::CityManager::kDirectoryUrl1Key);
  if (url.empty()) return "127.0.0.1";
  if (auto scheme = url.find("://"); scheme != std::string::npos) url = url.substr(scheme + 3);
  return url.substr(0, url.find_first_of(":/"));
}
}  // namespace

bool AppDelegate::application_didFinishLaunchingWithOptions(platform::ui::Application&,
                                                            const platform::ui::LaunchOptions&) {
  // 1. Map kit.
  _mapManager = std::make_shared<platform::map::MapManager>();
  if (!_mapManager->start(ConstData::mapKey())) Console::print("manager start failed!");
  // Its searches are answered on the device from the current city's data.
  trip::DeviceMapKit::install();

  // 2. Network monitor.
  platform::NotificationCenter::defaultCenter().addObserver(
      weak_from_this(), platform::Reachability::kReachabilityChangedNotification,
      platform::ui::weakCall(this, &AppDelegate::reachabilityChanged));
  _hostReach = platform::Reachability::reachabilityWithHostName(reachabilityHost());
  _hostReach->startNotifier();

  // 3. City directory.
  _cityMan = data::CityManager::getInstance();
  _cityMan->loadCityList();

  // 4. City; the launch thread, when started, runs beside what follows.
  reSetParams();

  // 5, 6. Menu and adverts, else the stored adverts.
  _cityMan->loadInterface(false);
  if (ConstData::adMap().empty()) _cityMan->getPageAdvert();

  // 7. Advert folder. Without a Caches folder there is none: nothing is
  // removed or written.
  if (auto caches = platform::AppFolders::caches()) ConstData::setAdImgPath((*caches / "adImage").string());
  createFileDirectories(ConstData::adImgPath());

  // 8. Advert images.
  loadAdvertImage();

  // 9, 10, 11. Window, launch cover, splash.
  if (window) window->makeKeyAndVisible();
  showLaunchCover();
  return true;
}

unsigned AppDelegate::application_supportedInterfaceOrientationsForWindow(platform::ui::Application&,
                                                                          platform::ui::Window*) {
  return platform::ui::kOrientationMaskPortrait;
}

void AppDelegate::reachabilityChanged(const platform::Notification& note) {
  if (!std::any_cast<std::shared_ptr<platform::Reachability>>(&note.object)) return;
  if (platform::Reachability::reachabilityForLocalWiFi()->currentReachabilityStatus() !=
      platform::NetworkStatus::NotReachable) {
    Console::print("有wifi");
    return;
  }
  if (platform::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus() !=
      platform::NetworkStatus::NotReachable) {
    Console::print("使用手机自带网络进行上网");
    return;
  }
  std::make_shared<platform::ui::AlertView>("提示", "网络连接出现问题", nullptr, "YES")->show();
}

void AppDelegate::reSetParams() {
  auto found = CityResolution::find(*_cityMan, true);
  if (!found) return;
  CityResolution::use(found->city);
  _switchCity = found->city;
  // The thread works on its own copies: the manager (shared for the life of
  // the process) and the record.
  auto cityMan = _cityMan;
  const data::SwitchCity city = found->city;
  _thread = platform::ThreadHandle::startNew("updateCity:", [cityMan, city] {
    if (cityMan->updateCityServer(false)) cityMan->setCurrentSwitchCity(city);
    ConstData::setCityUpdated(true);
  });
}

void AppDelegate::showLaunchCover() {
  if (!window) return;
  auto views = platform::ui::ViewDefinitions::loadNamed("LaunchScreen");
  _launchView = views.empty() ? std::make_shared<platform::ui::View>() : views.front();
  if (views.empty()) _launchView->setBackgroundColor(platform::Color::whiteColor());
  _launchView->setFrame({0, 0, window->bounds().width(), window->bounds().height()});
  window->addSubview(_launchView);
  // An advert without any image would leave an empty cover for ten seconds.
  if (_adBean && _adBean->iList && !_adBean->iList->empty()) {
    buildSplash();
  } else {
    _launchView->removeFromSuperview();
  }
}

}  // namespace shell
