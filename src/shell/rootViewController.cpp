/*
 * Builds and runs the home screen. The constructor and loadView fix the layout. viewDidLoad makes
 * the bar buttons, the banner over the upper half and the grid over the lower half. The first
 * viewWillAppear starts locating, covers the screen while the launch update may run, loads the
 * menu and schedules the start-up thread one second later. That thread does the version check, the
 * wait, city resolution, the stop-table update and the interface reload, and ends by rebuilding
 * the menu and reloading the grid. Menus pass from loadCollectData to applyMenu to the icon
 * thread, tied by a generation number. The grid callbacks read _imageList and _interfaceList by
 * row, and updateGuardHolds blocks navigation while the start-up thread is due or running.
 */
#include "shell/rootViewController.h"

#include <nlohmann/json.hpp>

#include "data/ConstData.h"
#include "platform/core/Console.h"
#include "platform/core/DeviceId.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/graphics/Bundle.h"
#include "platform/net/HttpClient.h"
#include "platform/net/UrlOpener.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StoryboardSegue.h"
#include "platform/ui/Window.h"
#include "shell/CityResolution.h"
#include "shell/CitySetting.h"
#include "shell/CityViewCtrl.h"
#include "shell/ScreenLayout.h"
#include "shell/VersionCheck.h"
#include "shell/WebViewCtrl.h"

namespace shell {
using data::ConstData;
using data::InterfaceBean;
using platform::Console;
using platform::RunLoop;
using platform::Seconds;
namespace ui = platform::ui;

namespace {
// Shown by both the city button and the bus entry while the start-up thread is due or running.
constexpr const char* kUpdateAlert = "数据库更新,请不要退出程序,稍后再试！";

// Makes a built-in entry with a bundled icon: iconType "0" makes loadCollectByList split the icon
// at its first dot, so "icon_bus.png" becomes name "icon_bus" and type "png".
std::shared_ptr<InterfaceBean> entry(const char* title, const char* icon) {
  auto e = std::make_shared<InterfaceBean>();
  e->title = title;
  e->icon = icon;
  e->iconType = "0";
  e->drawable = 0;
  e->path = icon;
  return e;
}
}  // namespace

// The location manager exists from construction on, so the appearance handlers use it without a
// check.
rootViewController::rootViewController() : _locationMan(std::make_shared<platform::location::LocationManager>()) {
  // As the screen definition sets it: the content starts below the bar.
  setEdgesForExtendedLayout(ui::RectEdge::None);
}

void rootViewController::loadView() {
  // The view has the size it will show at, so that the halves below fit.
  setView(ScreenLayout::rootView(*this, platform::Color::rgb255(28, 86, 150)));
}

void rootViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  Console::print("adImgPath = " + ConstData::adImgPath());
  setTitle("公交出行");
  // _navh stays empty when the screen has no navigation controller.
  if (auto nav = navigationController()) _navh = nav->navigationBar()->bounds().height();

  // The HUD is made here but added to the view only on the first appearance, and only when the
  // launch update has not finished.
  _waitHUD = std::make_shared<ui::ProgressHUD>(view());
  _waitHUD->dimBackground = true;
  _waitHUD->labelText = "\u00A0初始化...";

  // Kept so that the work threads can be handed their own reference to the city manager instead of
  // reaching it through the screen.
  _cityMan = data::CityManager::getInstance();

  _locationMan->setDelegate(this);
  _locationMan->desiredAccuracy = platform::location::LocationManager::kCLLocationAccuracyBest;
  // After the first fix, a new location is reported only after a move of 10.0 from the last one.
  _locationMan->distanceFilter = 10.0;

  // The navigation bar's two buttons.
  cityBt = std::make_shared<ui::BarButtonItem>(ConstData::curCityName(), ui::BarButtonItemStyle::Plain,
                                               ui::targetAction(this, &rootViewController::SelCityAction));
  busBt = std::make_shared<ui::BarButtonItem>("公交", ui::BarButtonItemStyle::Done,
                                              ui::targetAction(this, &rootViewController::busBtDown));
  navigationItem()->leftBarButtonItem = cityBt;
  navigationItem()->rightBarButtonItem = busBt;
  // A switch may end while the city screen is left, or under another screen:
  // the button, the menu and the banner follow the city it stored then.
  platform::NotificationCenter::defaultCenter().addObserver(
      weak_from_this(), CityViewCtrl::kCityStoredNotification,
      ui::weakCall(this, [](rootViewController& me) { me.showCurrentCity(); }));

  setUpBanner();

  const double W = view()->bounds().width(), H = view()->bounds().height();
  ui::CollectionViewFlowLayout layout;
  layout.scrollDirection = ui::ScrollDirection::Vertical;
  layout.itemSize = {80, 100};
  layout.minimumLineSpacing = 20;
  layout.minimumInteritemSpacing = 20;
  // Worked example: a 320 by 568 view puts the grid at x 20 and y 284, 280 wide and 284 high, so
  // three 80-wide items with 20 spacing fill a row (3*80 + 2*20 = 280).
  _colletView = std::make_shared<ui::CollectionView>(ui::Rect(20, H * 0.5, W - 40, H * 0.5), layout);
  _colletView->setDataSource(this);
  _colletView->setDelegate(this);
  _colletView->setBackgroundColor(platform::Color::clearColor());
  // The factory makes a cell when none is free for reuse; collectionView_cellForItemAtIndexPath
  // clears and refills every cell it hands out.
  _colletView->registerClass_forCellWithReuseIdentifier([] { return std::make_shared<ui::CollectionViewCell>(); },
                                                        kCellId);
  view()->addSubview(_colletView);

  // Always-authorization is requested only above 8.0; a system version of exactly 8.0 does not
  // ask.
  if (platform::DeviceId::systemVersion() > 8.0) _locationMan->requestAlwaysAuthorization();
}

// --- appearance and the start-up thread ---------------------------------------

void rootViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  _locationMan->setDelegate(this);
  // Only the first appearance starts location, the HUD and the start-up thread; after that, an
  // appearance only refreshes the city, and only once the city screen has been opened.
  if (_bFirst) {
    _bFirst = false;
    _locationMan->startUpdatingLocation();
    _blocation = true;
    Console::print("定位开始");
    if (!ConstData::cityUpdated()) {
      view()->addSubview(_waitHUD);
      _waitHUD->show(true);
      // The HUD takes itself down after ten seconds at the latest, even if the start-up thread is
      // still waiting; the call goes through a weak handle to the HUD.
      RunLoop::main().after(
          Seconds(10.0), ui::weakCall(std::weak_ptr<ui::ProgressHUD>(_waitHUD), &ui::ProgressHUD::removeFromSuperview));
    }
    cityBt->setTitle(ConstData::curCityName());
    // Builds the menu from the entries stored now; the start-up thread builds it again after the
    // interface reload.
    loadCollectData();
    // The thread is due in one second; its handle is there from now on, so
    // that the guards already hold. The run loop keeps running meanwhile.
    auto weak = ui::weakThis(this);
    auto cityMan = _cityMan;
    // The thread body gets a weak handle and a copy of the city manager pointer, never a strong
    // reference to the screen.
    _thread = std::make_shared<platform::ThreadHandle>("reSetParams:", [weak, cityMan] { reSetParams(weak, cityMan); });
    RunLoop::main().after(Seconds(1.0),
                          ui::weakCall(std::weak_ptr<platform::ThreadHandle>(_thread), &platform::ThreadHandle::start));
    return;
  }
  // _bCityViewReturn is never cleared, so once the city screen has been opened, every later
  // appearance checks the city.
  if (!_bCityViewReturn) return;
  showCurrentCity();
}

void rootViewController::showCurrentCity() {
  // Returns at once when the button already shows the current city, so repeated notifications and
  // appearances rebuild nothing; it also returns when there is no button yet.
  if (!cityBt || cityBt->title() == ConstData::curCityName()) return;
  cityBt->setTitle(ConstData::curCityName());
  loadCollectData();
  if (_scrollView) _scrollView->removeFromSuperview();
  if (_pageControl) _pageControl->removeFromSuperview();
  // Only the pages kept in _adImageViews come off here; loadPageViewImage then builds a new set
  // with the same page count and advert.
  if (_adImageViews)
    for (auto& v : *_adImageViews) v->removeFromSuperview();
  loadPageViewImage();
  // Both were removed above; adding them again puts them back on top of the view.
  view()->addSubview(_scrollView);
  view()->addSubview(_pageControl);
}

void rootViewController::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  // Updates are stopped only while still marked running, because the geocoder callback may already
  // have stopped them.
  if (_blocation) {
    _locationMan->stopUpdatingLocation();
    _blocation = false;
    Console::print("定位结束");
  }
  // The delegate is cleared while the screen is hidden and set again in viewWillAppear.
  _locationMan->clearDelegate();
}

void rootViewController::reSetParams(const Weak& weak, const std::shared_ptr<data::CityManager>& cityMan) {
  // The thread holds the screen only weakly; every view change goes to the main thread.
  auto removeWaitHUD = [&] {
    ui::postToMain(weak, [](rootViewController& me) {
      if (me._waitHUD) me._waitHUD->removeFromSuperview();
    });
  };
  checkVersion(weak);
  if (!ConstData::cityUpdated()) {
    // While the launch update has not finished, waits through at most six one-second checks, about
    // six seconds; with no chosen city it does not wait at all.
    for (int check = 0; check < 6; ++check) {
      if (ConstData::curCityName() == ConstData::kNoCityName) break;
      platform::Thread::sleep(Seconds(1.0));
      if (ConstData::cityUpdated()) break;
    }
  }
  // The HUD comes down after the wait, whether or not the update finished.
  removeWaitHUD();
  // A resolved city becomes the current one; when it was found by its chosen code, its name, or an
  // empty name, also goes on the button.
  if (auto found = CityResolution::find(*cityMan, true)) {
    CityResolution::use(found->city);
    if (found->byChosenCode) {
      const std::string name = found->city.cityName.value_or("");
      ui::postToMain(weak, [name](rootViewController& me) { me.cityBt->setTitle(name); });
    }
    // The city manager runs one stop-table update at a time: when the launch
    // update outlasts the six checks, this one waits for it to end.
    if (cityMan->updateCityServer(false)) {
      // The city becomes the switch city only after its stop-table update succeeded; on failure
      // the user gets an alert and this code leaves the switch city as it was.
      cityMan->setCurrentSwitchCity(found->city);
    } else {
      ui::postToMain(weak, [](rootViewController&) {
        std::make_shared<ui::AlertView>("提示", "公交信息下载失败！", nullptr, "YES")->show();
      });
    }
  }
  // The interface entries are reloaded even when no city was resolved; the menu is then rebuilt
  // from them.
  cityMan->loadInterface(false);
  removeWaitHUD();
  loadCollectData(weak, cityMan);
  // sync waits for the grid reload, so the thread body returns only after the new menu is on
  // screen, and until then updateGuardHolds still holds.
  RunLoop::main().sync(ui::weakCall(weak, [](rootViewController& me) {
    if (me._colletView) me._colletView->reloadData();
  }));
}

// --- the menu -------------------------------------------------------------------

std::vector<std::shared_ptr<InterfaceBean>> rootViewController::getDefaultInterface() {
  // The two built-ins always come first; collectionView_didSelectItemAtIndexPath recognises them
  // by these exact titles.
  return {entry("公交车", "icon_bus.png"), entry("设置", "icon_setting.png")};
}

std::vector<std::shared_ptr<InterfaceBean>> rootViewController::getOptionalInterface(int kind) {
  switch (kind) {
    case 0: return {entry("声明", "ic_bookmark.png"), entry("帮助", "icon_traffic.png")};
    case 1: return {entry("帮助", "icon_traffic.png")};
    case 2: return {entry("声明", "ic_bookmark.png")};
    default: return {};
  }
}

// Looks the icon up as a bundled resource by name and type; a missing file or unreadable image
// falls back to "bk_white", so exactly one image is added either way.
void rootViewController::loadCollectCellData(Menu& menu, const std::string& name, const std::string& type) {
  std::shared_ptr<platform::Image> image;
  if (auto path = platform::Bundle::pathForResource(name, type)) image = platform::Image::fromFile(*path);
  if (!image) image = platform::Image::named("bk_white");
  menu.images.push_back(image);
}

// Adds the placeholder and returns its position, e.g. 2 when two images were already there;
// getDIYIcon later puts the downloaded icon at that position.
int rootViewController::loadCollectCellData(Menu& menu) {
  menu.images.push_back(platform::Image::named("bk_white"));
  return static_cast<int>(menu.images.size()) - 1;
}

void rootViewController::loadCollectByList(Menu& menu, const std::vector<std::shared_ptr<InterfaceBean>>& list) {
  for (const auto& e : list) {
    if (!e) continue;
    // A type "0" icon without a dot, or an entry without an icon, gets the placeholder in the else
    // branch.
    const auto dot = e->icon ? e->icon->find('.') : std::string::npos;
    if (e->iconType == "0" && dot != std::string::npos) {
      loadCollectCellData(menu, e->icon->substr(0, dot), e->icon->substr(dot + 1));
    } else if (e->iconType == "1" && e->icon) {
      // For a remote icon, drawable records the position of its placeholder in this menu, so the
      // icon thread knows which image to replace.
      e->drawable = loadCollectCellData(menu);
    } else {
      loadCollectCellData(menu);  // every entry has exactly one image
    }
    // Entries and images grow together, so images[i] belongs to entries[i]; a null entry adds to
    // neither.
    menu.entries.push_back(e);
  }
}

void rootViewController::loadCollectData() { loadCollectData(ui::weakThis(this), _cityMan); }

void rootViewController::loadCollectData(const Weak& weak, const std::shared_ptr<data::CityManager>& cityMan) {
  // Built on the calling thread (the database read may be slow); put in
  // place on the main thread, where the grid reads it.
  Menu menu;
  // Built-in entries first, then the stored ones; an empty store leaves only the two built-ins.
  loadCollectByList(menu, getDefaultInterface());
  if (cityMan) {
    const auto stored = cityMan->getDBHelper()->readInterfaceData();
    if (!stored.empty()) loadCollectByList(menu, stored);
  }
  // The block moves the local menu, taken by reference, which works only because sync runs it
  // before this function returns; when the screen is gone, the menu is dropped.
  RunLoop::main().sync(ui::weakCall(weak, [&menu](rootViewController& me) { me.applyMenu(std::move(menu)); }));
}

void rootViewController::applyMenu(Menu menu) {
  _imageList = std::move(menu.images);
  _interfaceList = std::move(menu.entries);
  // Each menu put in place gets a new generation, and icons fetched for an older one are
  // discarded.
  const auto generation = ++_menuGeneration;
  if (_colletView) _colletView->reloadData();
  auto weak = ui::weakThis(this);
  // The icon thread gets its own copy of the list, so replacing the menu later does not change
  // what it walks.
  auto entries = _interfaceList;
  platform::Thread::detachNew("getDIYIcon:", [weak, entries, generation] { getDIYIcon(weak, entries, generation); });
}

void rootViewController::getDIYIcon(const Weak& weak, const std::vector<std::shared_ptr<InterfaceBean>>& entries,
                                    unsigned long long generation) {
  for (const auto& e : entries) {
    // Only remote entries with a recorded position are fetched; a failed download or data that
    // decodes to no image skips just that entry.
    if (!e || e->iconType != "1" || !e->icon || !e->drawable) continue;
    auto bytes = platform::HttpClient::get(*e->icon);
    if (!bytes) continue;
    auto image = platform::Image::fromData(*bytes);
    if (!image) continue;
    const int64_t index = *e->drawable;
    ui::postToMain(weak, [image, index, generation](rootViewController& me) {
      // An icon of a menu that has been rebuilt meanwhile, or out of range, is dropped.
      if (generation != me._menuGeneration || index < 0 || index >= static_cast<int64_t>(me._imageList.size())) return;
      me._imageList[static_cast<size_t>(index)] = image;
    });
  }
  // One final reload is posted after every icon of this run has been handed over.
  ui::postToMain(weak, [](rootViewController& me) {
    if (me._colletView) me._colletView->reloadData();
  });
}

// --- the grid ---------------------------------------------------------------------

int rootViewController::collectionView_numberOfItemsInSection(ui::CollectionView&, int) {
  // The item count follows the image list; loadCollectByList keeps it as long as the entry list.
  return static_cast<int>(_imageList.size());
}

std::shared_ptr<ui::CollectionViewCell> rootViewController::collectionView_cellForItemAtIndexPath(
    ui::CollectionView& cv, const ui::IndexPath& indexPath) {
  auto cell = cv.dequeueReusableCellWithReuseIdentifier_forIndexPath(kCellId, indexPath);
  if (!cell) return nullptr;
  cell->setBackgroundColor(platform::Color::clearColor());
  const auto row = static_cast<size_t>(indexPath.row);
  // The 64-wide icon sits at x 8 in the 80-wide cell (8 + 64 + 8 = 80), and the title label fills
  // y 80 to 100 below it, matching the 80 by 100 item size.
  auto image = std::make_shared<ui::ImageView>(ui::Rect(8, 0, 64, 64));
  if (row < _imageList.size()) image->setImage(_imageList[row]);
  auto label = std::make_shared<ui::Label>(ui::Rect(0, 80, 80, 20));
  label->setTextColor(platform::Color::whiteColor());
  label->setTextAlignment(platform::TextAlignment::Center);
  label->setFont(platform::Font::systemFontOfSize(15));
  if (row < _interfaceList.size() && _interfaceList[row]->title) label->setText(*_interfaceList[row]->title);
  auto content = cell->contentView();
  // The subviews are copied before removal so the loop walks a list that removal does not change;
  // a reused cell then shows only this row's icon and title.
  for (auto& sub : std::vector<std::shared_ptr<ui::View>>(content->subviews())) sub->removeFromSuperview();
  content->addSubview(image);
  content->addSubview(label);
  return cell;
}

std::optional<platform::Size> rootViewController::collectionView_layout_sizeForItemAtIndexPath(ui::CollectionView&,
                                                                                               const ui::IndexPath&) {
  return platform::Size{80, 100};
}

void rootViewController::collectionView_didSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& indexPath) {
  const auto row = static_cast<size_t>(indexPath.row);
  // Rows beyond the entry list do nothing; any entry that is not a built-in opens its webURL in
  // the web page screen.
  if (row >= _interfaceList.size()) return;
  const auto e = _interfaceList[row];
  if (e->title == "公交车") {
    busBtDown();
  } else if (e->title == "设置") {
    performSegueWithIdentifier("toSettingView", this);
  } else {
    // prepareForSegue_sender copies _webURL into the web page screen during
    // performSegueWithIdentifier, so it has to be set before.
    _webURL = e->webURL;
    performSegueWithIdentifier("toWebView", this);
  }
}

// --- navigation -----------------------------------------------------------------

void rootViewController::busBtDown() {
  // The update guard is checked first, so while the start-up thread is due or running, even a user
  // without a city gets the update alert.
  if (updateGuardHolds()) {
    std::make_shared<ui::AlertView>("提示", kUpdateAlert, nullptr, "YES")->show();
  } else if (ConstData::curCityName() == ConstData::kNoCityName) {
    std::make_shared<ui::AlertView>("提示", "请先选择城市！", nullptr, "YES")->show();
  } else {
    performSegueWithIdentifier("toBusTabBar", this);
  }
}

void rootViewController::SelCityAction(ui::Object*) {
  if (updateGuardHolds()) {
    std::make_shared<ui::AlertView>("提示", kUpdateAlert, nullptr, "YES")->show();
    return;
  }
  performSegueWithIdentifier("toCityView", this);
}

// Opening the city screen sets _bCityViewReturn, which from then on makes each appearance check
// the city.
void rootViewController::prepareForSegue_sender(ui::StoryboardSegue& segue, ui::Object*) {
  auto destination = segue.destinationViewController();
  if (std::dynamic_pointer_cast<CityViewCtrl>(destination)) {
    _bCityViewReturn = true;
  } else if (auto web = std::dynamic_pointer_cast<WebViewCtrl>(destination)) {
    web->_strUrl = _webURL;
  }
}

// --- the app-store version check ------------------------------------------------

void rootViewController::checkVersion() { checkVersion(ui::weakThis(this)); }

void rootViewController::checkVersion(const Weak& weak) {
  // Posts an empty body to the lookup address; no reply is logged, and an empty reply ends the
  // check silently.
  auto reply = platform::HttpClient::post(CitySetting::lookupUrl(), "");
  if (!reply) {
    Console::print("checkVersion http request failed!");
    return;
  }
  if (reply->empty()) return;
  // Parsing without exceptions: malformed text gives a discarded value, which is not an object, so
  // the check ends there.
  const auto json = nlohmann::json::parse(*reply, nullptr, false);
  if (!json.is_object() || json.empty()) return;
  auto results = json.find("results");
  if (results == json.end() || !results->is_array()) return;
  std::optional<std::string> storeVersion, trackViewUrl;
  // Both values are reset for each result, so only the last result's fields count; a last result
  // without a version ends the check.
  for (const auto& r : *results) {
    storeVersion.reset();
    trackViewUrl.reset();
    if (!r.is_object()) continue;
    if (auto v = r.find("version"); v != r.end() && v->is_string()) storeVersion = v->get<std::string>();
    if (auto u = r.find("trackViewUrl"); u != r.end() && u->is_string()) trackViewUrl = u->get<std::string>();
  }
  if (!storeVersion) return;
  const auto installed = platform::Bundle::infoValue("CFBundleShortVersionString");
  if (!installed) return;
  // Only a store version that VersionCheck::compare finds newer leads to the prompt.
  switch (VersionCheck::compare(*storeVersion, *installed)) {
    case VersionCheck::Verdict::Nothing: return;
    case VersionCheck::Verdict::Older: Console::print("版本比现有版本低！"); return;
    case VersionCheck::Verdict::Newer: break;
  }
  // The server's texts go into the message as they are, never as a format.
  const std::string message = "你当前的版本是" + *installed + "，发现新版本" + *storeVersion + ",是否下载新版本？";
  ui::postToMain(weak, [message, trackViewUrl](rootViewController& me) {
    // The link is stored together with the alert, so the button handler opens the address from
    // this same reply; it stays empty when the result had no trackViewUrl.
    me._newVersionURl = trackViewUrl;
    me._updateAlter =
        std::make_shared<ui::AlertView>("提示", message, &me, "以后在说", std::vector<std::string>{"更新"});
    me._updateAlter->show();
  });
}

void rootViewController::alertView_didDismissWithButtonIndex(ui::AlertView& alert, int buttonIndex) {
  // Only the update alert's second button, index 1 ("更新"), acts; other alerts and the first button
  // do nothing.
  if (!_updateAlter || &alert != _updateAlter.get() || buttonIndex != 1) return;
  // Only a web address opens, and never through a shell.
  if (_newVersionURl) platform::UrlOpener::openURL(*_newVersionURl);
}

// --- location ------------------------------------------------------------------

void rootViewController::locationManager_didUpdateLocations(
    platform::location::LocationManager&, const std::vector<platform::location::Location>& locations) {
  if (locations.empty()) return;
  // Only the most recent location is reverse-geocoded.
  platform::location::Geocoder().reverseGeocodeLocation_completionHandler(
      locations.back(), ui::weakCall(this, [](rootViewController& me, const auto& placemarks, const auto& error) {
        if (error) {
          Console::print("reverse geodcode fail: " + error->localizedDescription);
          return;
        }
        if (!placemarks || placemarks->empty()) {
          Console::print("No Placemarks!");
          return;
        }
        const auto& address = placemarks->front().addressDictionary;
        auto city = address.find("City");
        // A placemark without a City key stores an empty city name.
        ConstData::setLocCityName(city == address.end() ? std::string() : city->second);
        // The first successful geocode ends location updates, so the city is looked up once per
        // appearance.
        me._locationMan->stopUpdatingLocation();
        me._blocation = false;
        Console::print("定位结束");
      }));
}

void rootViewController::locationManager_didFailWithError(platform::location::LocationManager&,
                                                          const platform::location::LocationError& error) {
  Console::print(error.localizedDescription);
}

// --- the screen's own activity cover --------------------------------------------

void rootViewController::showIndicatorView() {
  // An existing cover is stretched over the current bounds and its indicator restarted instead of
  // being built again.
  const ui::Rect b = view()->bounds();
  if (_waitView) {
    _waitView->setFrame({0, 0, b.width(), b.height()});
    _waitActivity->startAnimating();
    return;
  }
  _waitView = std::make_shared<ui::View>(ui::Rect(0, 0, b.width(), b.height()));
  _waitView->setTag(108);
  _waitView->setBackgroundColor(platform::Color::blackColor());
  _waitView->setAlpha(0.5);
  view()->addSubview(_waitView);
  _waitActivity = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::Gray);
  _waitActivity->setFrame({100, 150, 20, 20});
  _waitActivity->startAnimating();
  _waitView->addSubview(_waitActivity);
}

void rootViewController::dissmissIndicatorView() {
  if (_waitActivity) _waitActivity->stopAnimating();
  const ui::Rect b = view()->bounds();
  // Hiding moves the cover just below the visible area instead of removing it; showIndicatorView
  // brings it back by resetting its frame.
  if (_waitView) _waitView->setFrame({0, b.height(), b.width(), b.height()});
}

// The timer callback only hides the cover.
void rootViewController::timerFireMethod(platform::Timer*) { dissmissIndicatorView(); }

}  // namespace shell
