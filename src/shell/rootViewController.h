#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/CityManager.h"
#include "data/records/AdvertBean.h"
#include "data/records/InterfaceBean.h"
#include "platform/core/Thread.h"
#include "platform/core/Timer.h"
#include "platform/location/LocationManager.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/ViewController.h"

namespace shell {

// The home screen: an advert banner over the upper half (the home-page
// advert's pages, turned by a timer, a tap opens the page's link outside the
// app) and an icon grid below it, the menu: "公交车" and "设置", then the
// entries the query service delivered (a web page each). The navigation bar
// carries the city button (city choice) and the bus button (the search
// screens). At its first appearance it starts locating the device, covers
// itself while the launch update may run, and starts its work thread
// "reSetParams:" one second later (a one-shot timer): the app-store version
// check, the wait for the launch update, city resolution, the stop-table
// update, menu and adverts, and the grid. While that thread runs the city
// button, the bus button and the grid's bus entry refuse with an alert.
//
// Made by the screen definitions as the first screen, inside the navigation
// controller, for the life of the app. Main thread; its work threads
// ("reSetParams:", "getDIYIcon:") hold it weakly, touch no view and hand
// every view change to the main thread. The menu lists are replaced only on
// the main thread, each time with a new generation; a remote icon carries the
// generation of its menu and is dropped when the menu was rebuilt meanwhile.
class rootViewController : public platform::ui::ViewController,
                           public platform::ui::CollectionViewDataSource,
                           public platform::ui::CollectionViewDelegate,
                           public platform::ui::AlertViewDelegate,
                           public platform::location::LocationManagerDelegate {
 public:
  static constexpr const char* kCellId = "UICollectionViewCell";

  rootViewController();

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void didReceiveMemoryWarning() override { ViewController::didReceiveMemoryWarning(); }
  void prepareForSegue_sender(platform::ui::StoryboardSegue& segue, platform::ui::Object* sender) override;

  // The banner.
  void loadPageViewImage();
  // The button, the menu and the banner of the city now current, when it is
  // another than the button shows.
  void showCurrentCity();
  void addTimer();
  void removeTimer();
  void nextImage();
  void adImageTouch(platform::ui::Object* sender);
  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
  void scrollViewWillBeginDragging(platform::ui::ScrollView& scrollView) override;
  void scrollViewDidEndDragging_willDecelerate(platform::ui::ScrollView& scrollView, bool decelerate) override;

  // The menu: the entries and their images, by position.
  struct Menu {
    std::vector<std::shared_ptr<platform::Image>> images;
    std::vector<std::shared_ptr<data::InterfaceBean>> entries;
  };
  // Rebuilds the menu from the built-in and the stored entries (on the
  // calling thread), then on the main thread puts it in place, reloads the
  // grid and starts the icon thread "getDIYIcon:".
  void loadCollectData();
  static void loadCollectByList(Menu& menu, const std::vector<std::shared_ptr<data::InterfaceBean>>& list);
  static void loadCollectCellData(Menu& menu, const std::string& name, const std::string& type);
  static int loadCollectCellData(Menu& menu);
  static std::vector<std::shared_ptr<data::InterfaceBean>> getDefaultInterface();
  static std::vector<std::shared_ptr<data::InterfaceBean>> getOptionalInterface(int kind);

  // The grid.
  int numberOfSectionsInCollectionView(platform::ui::CollectionView&) override { return 1; }
  int collectionView_numberOfItemsInSection(platform::ui::CollectionView& cv, int section) override;
  std::shared_ptr<platform::ui::CollectionViewCell> collectionView_cellForItemAtIndexPath(
      platform::ui::CollectionView& cv, const platform::ui::IndexPath& indexPath) override;
  void collectionView_didSelectItemAtIndexPath(platform::ui::CollectionView& cv,
                                               const platform::ui::IndexPath& indexPath) override;
  std::optional<platform::Size> collectionView_layout_sizeForItemAtIndexPath(
      platform::ui::CollectionView& cv, const platform::ui::IndexPath& indexPath) override;

  // Navigation.
  void SelCityAction(platform::ui::Object* sender);
  void busBtDown();
  // Whether the start-up thread is due or running.
  bool updateGuardHolds() const { return _thread && !_thread->isFinished(); }

  // The version check (on the start-up thread) and its prompt.
  void checkVersion();
  void alertView_didDismissWithButtonIndex(platform::ui::AlertView& alert, int buttonIndex) override;

  // Location.
  void locationManager_didUpdateLocations(platform::location::LocationManager& manager,
                                          const std::vector<platform::location::Location>& locations) override;
  void locationManager_didFailWithError(platform::location::LocationManager& manager,
                                        const platform::location::LocationError& error) override;

  // The screen's own activity cover (no step shows it).
  void showIndicatorView();
  void dissmissIndicatorView();
  void timerFireMethod(platform::Timer* timer);

  std::optional<double> _navh;
  std::shared_ptr<data::CityManager> _cityMan;
  std::shared_ptr<platform::location::LocationManager> _locationMan;
  bool _blocation = false;
  bool _bFirst = true;
  bool _bCityViewReturn = false;
  std::shared_ptr<platform::ui::ActivityIndicatorView> _waitActivity;
  std::shared_ptr<platform::ui::View> _waitView;
  std::shared_ptr<platform::ui::ProgressHUD> _waitHUD;
  std::shared_ptr<platform::ThreadHandle> _thread;
  std::shared_ptr<platform::ui::AlertView> _updateAlter;
  std::optional<std::string> _newVersionURl;
  std::shared_ptr<platform::ui::CollectionView> _colletView;
  std::vector<std::shared_ptr<platform::Image>> _imageList;
  std::vector<std::shared_ptr<data::InterfaceBean>> _interfaceList;
  std::optional<std::string> _webURL;
  int _totalCount = 1;
  std::shared_ptr<platform::Timer> _timer;
  std::shared_ptr<platform::ui::ScrollView> _scrollView;
  std::shared_ptr<platform::ui::PageControl> _pageControl;
  std::shared_ptr<data::AdvertBean> _adBean;
  std::shared_ptr<platform::ui::TapGestureRecognizer> _tapGR;
  std::optional<std::vector<std::shared_ptr<platform::ui::ImageView>>> _adImageViews;
  std::shared_ptr<platform::ui::BarButtonItem> cityBt;
  std::shared_ptr<platform::ui::BarButtonItem> busBt;

  // Generation of the menu now in place (main thread).
  unsigned long long menuGeneration() const { return _menuGeneration; }
  // The body of the icon thread "getDIYIcon:": fetches the remote icons of
  // `entries` (a menu of `generation`) and hands each to the main thread,
  // where it replaces the placeholder at its entry's position while that
  // menu is still in place.
  using Weak = std::weak_ptr<rootViewController>;
  static void getDIYIcon(const Weak& weak, const std::vector<std::shared_ptr<data::InterfaceBean>>& entries,
                         unsigned long long generation);

 private:
  void setUpBanner();
  void applyMenu(Menu menu);
  // The bodies of the work threads, which hold the screen weakly.
  static void reSetParams(const Weak& weak, const std::shared_ptr<data::CityManager>& cityMan);
  static void loadCollectData(const Weak& weak, const std::shared_ptr<data::CityManager>& cityMan);
  static void checkVersion(const Weak& weak);

  unsigned long long _menuGeneration = 0;
};

}  // namespace shell
