#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "data/CityManager.h"
#include "data/ConstData.h"
#include "data/records/AdvertBean.h"
#include "data/records/SwitchCity.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Thread.h"
#include "platform/core/Timer.h"
#include "platform/map/MapManager.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SegmentedControl.h"

namespace shell {

// The application's delegate: the launch sequence (map kit, network monitor,
// city directory, city resolution and the launch work thread "updateCity:"
// that brings the stop table up to date, menu and adverts, the advert images
// in the Caches folder, the launch cover with the start-page advert as a
// splash), the network alert, and the lifecycle calls.
//
// Made by the platform's application object, which holds it for the life of
// the process; everything here runs on the main thread except the body of
// "updateCity:", which works on copies and touches no view.
class AppDelegate : public platform::ui::Responder, public platform::ui::ApplicationDelegate {
 public:
  // Configuration: the host whose reachability is watched, and the map kit's
  // access key (a secret: never printed).
  static constexpr const char* kReachabilityHostKey = "BUSRIDER_REACHABILITY_HOST";
  static constexpr const char* kMapKeyKey = data::ConstData::kMapKeyConfig;
  static constexpr const char* kDefaultMapKey = data::ConstData::kDefaultMapKey;
  static constexpr double kSplashSeconds = 10.0;

  // The launch sequence; always true.
  bool application_didFinishLaunchingWithOptions(platform::ui::Application& app,
                                                 const platform::ui::LaunchOptions& options) override;
  unsigned application_supportedInterfaceOrientationsForWindow(platform::ui::Application& app,
                                                               platform::ui::Window* forWindow) override;

  // The network alert, for every reachability change.
  void reachabilityChanged(const platform::Notification& note);
  // City resolution at launch; starts "updateCity:" when a record is found.
  void reSetParams();

  // Advert images and the splash.
  void loadAdvertImage();
  // Stores the images of an image advert; true when every one was written.
  bool savePictures(const std::shared_ptr<data::AdvertBean>& advert);
  bool savePicturefromUrl_path(const std::optional<std::string>& url, const std::filesystem::path& file);
  bool savePicturefromImage_path(const std::shared_ptr<platform::Image>& image, const std::filesystem::path& file);
  void createFileDirectories(const std::string& folder);
  void removeAllfileInFolder(const std::string& folder);
  void loadPageViewImage();
  void addTimer();
  void removeTimer();
  void nextImage();
  void inButtonDown(platform::ui::Object* sender);

  std::shared_ptr<platform::Reachability> _hostReach;
  std::shared_ptr<platform::map::MapManager> _mapManager;
  std::shared_ptr<data::CityManager> _cityMan;
  std::optional<data::SwitchCity> _switchCity;
  std::shared_ptr<platform::ThreadHandle> _thread;
  int _totalCount = 0;
  std::shared_ptr<platform::Timer> _timer;
  std::shared_ptr<platform::ui::ScrollView> _scrollView;
  std::shared_ptr<platform::ui::PageControl> _pageControl;
  std::shared_ptr<data::AdvertBean> _adBean;
  std::shared_ptr<platform::ui::View> _launchView;

 private:
  void showLaunchCover();
  void buildSplash();
};

}  // namespace shell
