/*
 * Drives the home screen, reached as screen_, through ShellTest. The tests cover the guards that
 * hold while the start-up update thread is due or running, the menu grid built from built-in and
 * stored entries with their icons, the advert banner and its timer, locating the rider's city, the
 * store version check, going back from the search container's tabs, and a city download that ends
 * under another screen. One helper taps a grid entry by its title through the collection view; the
 * other builds stored InterfaceBean rows.
 */
#include <gtest/gtest.h>

#include "ShellTest.h"
#include "lines/SearchTabViewCtrl.h"
#include "platform/core/DeviceId.h"
#include "platform/graphics/Image.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Responder.h"
#include "shell/CityViewCtrl.h"
#include "shell/SettingViewCtrl.h"
#include "shell/VersionCheck.h"
#include "shell/WebViewCtrl.h"
#include "trip/screens/BusTabBarCtrl.h"
#include "trip/screens/TripPlannerViewCtrl.h"

using data::ConstData;
using data::InterfaceBean;
using platform::Seconds;
using shell::VersionCheck;
namespace ui = platform::ui;

namespace {

// The alert shown whenever the update guard refuses an action.
constexpr const char* kUpdateAlert = "数据库更新,请不要退出程序,稍后再试！";

class HomeScreenTest : public ShellTest {
 protected:
  std::shared_ptr<ui::ViewController> top() { return app_->topViewController(); }
  bool tapGridEntry(const std::string& title) {
    // Taps item (0, i) for the first entry whose title matches; a title not in the list gives
    // false and taps nothing.
    for (size_t i = 0; i < screen_->_interfaceList.size(); ++i)
      if (screen_->_interfaceList[i]->title == title)
        return app_->tapItem(*screen_->_colletView, {0, static_cast<int>(i)});
    return false;
  }
  static std::shared_ptr<InterfaceBean> stored(std::optional<std::string> title, std::optional<std::string> icon,
                                               std::optional<std::string> type, std::optional<std::string> url = {}) {
    auto e = std::make_shared<InterfaceBean>();
    e->title = std::move(title);
    e->icon = std::move(icon);
    e->iconType = std::move(type);
    e->webURL = std::move(url);
    return e;
  }
};

TEST_F(HomeScreenTest, WhileTheStartUpThreadIsDueOrRunningTheGuardsRefuse) {
  chooseCity();
  launch();
  // Skips the splash so that the home screen takes the taps.
  runner_->delegate()->inButtonDown(nullptr);  // past the splash
  ASSERT_TRUE(screen_->_thread);
  // The thread exists but has not started: it is due on a one-second timer.
  EXPECT_FALSE(screen_->_thread->isExecuting()) << "due in one second, on a timer";
  EXPECT_TRUE(screen_->updateGuardHolds());
  screen_->busBt->press();
  screen_->cityBt->press();
  // Both the bus and city buttons are refused with the update alert, and the top screen does not
  // change.
  EXPECT_EQ(alertMessages(), std::vector<std::string>({kUpdateAlert, kUpdateAlert}));
  EXPECT_EQ(top(), screen_);
  // The HUD is removed only so that the tap reaches the grid.
  screen_->_waitHUD->removeFromSuperview();  // the overlay covers the grid for at most ten seconds
  ASSERT_TRUE(tapGridEntry("公交车"));
  // The bus grid entry is guarded too: a third alert.
  EXPECT_EQ(alertMessages().size(), 3u);
  ASSERT_TRUE(tapGridEntry("设置")) << "settings open without a guard";
  EXPECT_TRUE(std::dynamic_pointer_cast<shell::SettingViewCtrl>(top()));
  app_->goBack();

  // After the timer the thread has run or is running, and once it is done the guard lets the
  // buttons through.
  advance(Seconds(1.0));
  EXPECT_TRUE(screen_->_thread->isExecuting() || screen_->_thread->isFinished());
  settle();
  EXPECT_FALSE(screen_->updateGuardHolds());
  screen_->busBt->press();
  EXPECT_TRUE(std::dynamic_pointer_cast<trip::BusTabBarCtrl>(top())) << "the search container";
  app_->goBack();
  screen_->cityBt->press();
  EXPECT_TRUE(std::dynamic_pointer_cast<shell::CityViewCtrl>(top()));
  EXPECT_TRUE(screen_->_bCityViewReturn);
}

TEST_F(HomeScreenTest, StoredEntriesGetTheirBundleIconsOrThePlaceholderAndStaySelectable) {
  launch();
  settle();
  auto db = data::CityManager::getInstance()->getDBHelper();
  // Seven stored rows follow the two built-in entries, so they take indices 2 to 8 in this order.
  ASSERT_TRUE(db->saveInterfaceData(std::vector<std::shared_ptr<InterfaceBean>>{
      stored("missing", "nosuch.png", "0"), stored("dotted", "icon_bus.png", "0"), stored("other", "x", "2"),
      stored("untyped", std::nullopt, std::nullopt), stored("remote", "http://127.0.0.1:1/none.png", "1"),
      stored("设置", "icon_setting.png", "0"), stored(std::nullopt, "a.b.png", "0")}));
  screen_->loadCollectData();
  waitForThreads();
  advance(Seconds(0));
  ASSERT_EQ(screen_->_interfaceList.size(), 9u);
  ASSERT_EQ(screen_->_imageList.size(), 9u);
  // A placeholder is an image 64 wide with bk_white's colour at (32, 32).
  const auto white = platform::Image::named("bk_white")->pixelAt(32, 32);
  auto isPlaceholder = [&](size_t i) {
    auto p = screen_->_imageList[i]->pixelAt(32, 32);
    return p.r == white.r && p.g == white.g && p.b == white.b && screen_->_imageList[i]->pixelWidth() == 64;
  };
  EXPECT_TRUE(isPlaceholder(2)) << "a bundle icon that is missing";
  EXPECT_FALSE(isPlaceholder(3)) << "icon_bus.png from the bundle";
  EXPECT_TRUE(isPlaceholder(4)) << "another type";
  EXPECT_TRUE(isPlaceholder(5)) << "no type, no icon";
  EXPECT_TRUE(isPlaceholder(6)) << "a remote icon that cannot be fetched";
  // drawable keeps the entry's own index in the list, which is where a fetched remote icon is
  // placed.
  EXPECT_EQ(screen_->_interfaceList[6]->drawable, 6);
  // The bundle lookup splits at the first dot, so "a.b.png" becomes name "a" and type "b.png",
  // finds nothing and keeps the placeholder.
  EXPECT_TRUE(isPlaceholder(8)) << "a.b.png is looked up as a with type b.png";
  app_->layout();
  EXPECT_TRUE(app_->showsText("untyped"));

  // Index 7 is a stored "设置", which opens settings like the built-in entry.
  ASSERT_TRUE(tapGridEntry("设置")) << "a stored entry named like a built-in one acts like it";
  EXPECT_TRUE(std::dynamic_pointer_cast<shell::SettingViewCtrl>(top()));
  app_->goBack();
  ASSERT_TRUE(tapGridEntry("other"));
  auto web = std::dynamic_pointer_cast<shell::WebViewCtrl>(top());
  ASSERT_TRUE(web) << "any other entry opens its web address";
  EXPECT_TRUE(!web->_strUrl || web->_strUrl->empty()) << "an entry without address opens the page screen with none";
  waitForThreads();
  advance(Seconds(3.5));
}

TEST_F(HomeScreenTest, ARemoteIconLandsOnlyInTheMenuItWasFetchedFor) {
  chooseCity();
  launch();
  settle();
  // A copy of the third menu entry, a remote icon placed at index 2.
  auto icon = std::make_shared<InterfaceBean>(*screen_->_interfaceList[2]);
  ASSERT_EQ(icon->iconType, "1");
  ASSERT_EQ(icon->drawable, 2);
  const auto placeholder = platform::Image::named("bk_white");
  auto reset = [&] { screen_->_imageList[2] = placeholder; };

  reset();
  // A generation one behind the current menu: the fetched icon is dropped.
  shell::rootViewController::getDIYIcon(platform::ui::weakThis(screen_.get()), {icon}, screen_->menuGeneration() - 1);
  advance(Seconds(0));
  EXPECT_EQ(screen_->_imageList[2], placeholder) << "an icon of an older menu is dropped";

  auto outOfRange = std::make_shared<InterfaceBean>(*icon);
  // An index past the list's end is ignored, and the list keeps its five entries.
  outOfRange->drawable = 99;
  shell::rootViewController::getDIYIcon(platform::ui::weakThis(screen_.get()), {outOfRange}, screen_->menuGeneration());
  advance(Seconds(0));
  EXPECT_EQ(screen_->_imageList.size(), 5u);

  shell::rootViewController::getDIYIcon(platform::ui::weakThis(screen_.get()), {icon}, screen_->menuGeneration());
  advance(Seconds(0));
  EXPECT_NE(screen_->_imageList[2], placeholder);
}

TEST_F(HomeScreenTest, TheBannerTurnsWrapsFollowsSwipesAndOpensThePagesLink) {
  chooseCity();
  launch();
  // The stored adverts' splash may cover the home screen for ten seconds; the rider enters past it.
  runner_->delegate()->inButtonDown(nullptr);
  settle();
  auto banner = screen_->_scrollView;
  ASSERT_TRUE(banner);
  // Two pages of width 320 make a content width of 640, turned by a 5-second timer.
  EXPECT_EQ(banner->frame(), platform::Rect(0, 0, 320, 232));
  EXPECT_EQ(banner->contentSize().width, 640);
  ASSERT_TRUE(screen_->_timer && screen_->_timer->isValid());
  EXPECT_EQ(screen_->_timer->timeInterval().count(), 5.0);

  // The indicator follows the offset: the page whose centre band holds it.
  banner->setContentOffset({170, 0});
  // The indicator changes between offsets 150 and 170, around half of the 320-wide page.
  EXPECT_EQ(screen_->_pageControl->currentPage, 1);
  banner->setContentOffset({150, 0});
  EXPECT_EQ(screen_->_pageControl->currentPage, 0);
  banner->setContentOffset({320, 0});
  // nextImage on the last page wraps back to offset 0.
  screen_->nextImage();
  EXPECT_EQ(banner->contentOffset().x, 0) << "after the last page the first comes back";

  // A tap opens the link of the page shown, outside the app.
  ASSERT_TRUE(app_->tapView(banner));
  // The tap opens the shown page's link, here page 0's, and logs it with the page index.
  ASSERT_EQ(platform::UrlOpener::opened().size(), 1u);
  EXPECT_EQ(platform::UrlOpener::opened()[0], server_->queryBase() + "/pages/live.html");
  EXPECT_TRUE(console_->contains("adImageTouch0:" + server_->queryBase() + "/pages/live.html"));

  // A drag stops the timer; its end starts a full period again.
  app_->drag({200, 100}, {-200, 0});
  // Dragging 200 to the left from x 200 lands on page 1. The timer then restarts with a full
  // period, so there is no turn at 4.9 seconds and a wrap to page 0 by 5.1.
  EXPECT_EQ(screen_->_pageControl->currentPage, 1);
  ASSERT_TRUE(screen_->_timer->isValid());
  advance(Seconds(4.9));
  EXPECT_EQ(screen_->_pageControl->currentPage, 1);
  advance(Seconds(0.2));
  EXPECT_EQ(screen_->_pageControl->currentPage, 0);

  // Scrolling the grid leaves the banner alone.
  screen_->_colletView->setContentOffset({0, 40});
  // Only the banner's own scrolling moves the page indicator.
  EXPECT_EQ(screen_->_pageControl->currentPage, 0);
}

TEST_F(HomeScreenTest, WithoutAHomePageAdvertTheBannerShowsOnePageAndNeverTurns) {
  launch();
  settle();
  // Without a home-page advert there is one page from the bundle, no timer, and a tap opens
  // nothing.
  EXPECT_EQ(screen_->_totalCount, 1);
  EXPECT_FALSE(screen_->_timer);
  ASSERT_EQ(screen_->_scrollView->subviews().size(), 1u);
  auto page = std::dynamic_pointer_cast<ui::ImageView>(screen_->_scrollView->subviews()[0]);
  ASSERT_TRUE(page && page->image()) << "the bundle's qlmain";
  EXPECT_TRUE(app_->tapView(screen_->_scrollView));
  EXPECT_TRUE(platform::UrlOpener::opened().empty());

  // An advert whose delay is zero or negative never turns either.
  for (int64_t delay : {0, -3}) {
    // addTimer makes no timer when the delay is 0 or below.
    SCOPED_TRACE("delay " + std::to_string(delay));
    auto advert = std::make_shared<data::AdvertBean>();
    advert->delay = delay;
    screen_->_adBean = advert;
    screen_->addTimer();
    EXPECT_FALSE(screen_->_timer) << delay;
  }
}

TEST_F(HomeScreenTest, ALocatedCityIsResolvedByItsNameAndLeavesTheButtonTitle) {
  location_->moveTo(platform::location::Coordinate2D{40.58, -74.15});
  // The placemark names the city, which is resolved by name to the city the start-up thread then
  // updates.
  location_->setPlacemarks({platform::location::Placemark{{{"City", "Staten Island"}}}});
  launch();
  advance(Seconds(0));
  advance(Seconds(0));
  EXPECT_EQ(ConstData::locCityName(), "Staten Island");
  EXPECT_TRUE(console_->contains("定位结束"));
  // A city found stops location updates; the button keeps its title.
  EXPECT_FALSE(screen_->_locationMan->isUpdating());
  EXPECT_TRUE(screen_->_locationMan->alwaysAuthorizationRequested());
  settle();
  EXPECT_EQ(ConstData::curCityName(), "Staten Island");
  EXPECT_EQ(server_->count(busdata::Server::kStopsPath), 1) << "the start-up thread updated the located city";
  EXPECT_EQ(screen_->cityBt->title(), "选择城市") << "a located city leaves the button as it was";
}

TEST_F(HomeScreenTest, GeocodingFailuresAreOnlyPrintedAndOldSystemsAskNoPermission) {
  // A system version of 8.0 asks no "always" permission.
  platform::Config::instance().set("BUSRIDER_SYSTEM_VERSION", "8.0");
  location_->moveTo(platform::location::Coordinate2D{40.58, -74.15});
  location_->setGeocodeError(platform::location::LocationError{2, "offline"});
  launch();
  advance(Seconds(0));
  advance(Seconds(0));
  EXPECT_TRUE(console_->contains("reverse geodcode fail: offline"));
  // A geocoding error is only printed, and updates keep running.
  EXPECT_TRUE(screen_->_locationMan->isUpdating());
  EXPECT_FALSE(screen_->_locationMan->alwaysAuthorizationRequested());
  location_->setGeocodeError(std::nullopt);
  location_->setPlacemarks({});
  location_->moveTo(platform::location::Coordinate2D{40.59, -74.15});
  advance(Seconds(0));
  advance(Seconds(0));
  // No placemarks: printed, still updating.
  EXPECT_TRUE(console_->contains("No Placemarks!"));
  location_->setPlacemarks({platform::location::Placemark{{{"Country", "US"}}}});
  location_->moveTo(platform::location::Coordinate2D{40.60, -74.15});
  advance(Seconds(0));
  advance(Seconds(0));
  // A placemark without a city gives an empty name and stops updates.
  EXPECT_EQ(ConstData::locCityName(), "") << "a placemark without a city";
  EXPECT_FALSE(screen_->_locationMan->isUpdating());
  settle();
}

TEST(VersionCheckTest, StoreAgainstInstalledVersion) {
  using V = VersionCheck::Verdict;
  // Worked cases: "1.10" beats "1.9" because the parts compare as integers, 10 > 9; "1.05" equals
  // "1.5"; "1.5.0" equals "1.5", while "1.5.1" is newer.
  const struct {
    const char* store;
    const char* installed;
    V verdict;
  } cases[] = {
      {"1.5", "1.5", V::Nothing},  {"1.10", "1.9", V::Newer},      {"1.5", "1.10", V::Older},
      {"2.0", "1.5", V::Newer},    {"1.4", "2.0", V::Nothing},     {"2", "1.5", V::Nothing},
      {"1.3", "1.2.5", V::Newer},  {"1.2.10", "1.2.9", V::Newer},  {"1.2.9", "1.2.10", V::Older},
      {"1.05", "1.5", V::Nothing}, {"1.5.0", "1.5", V::Nothing},   {"1.5.1", "1.5", V::Newer},
      {" 3.x", "2.9", V::Newer},   {"1.0.0", "1.0.0", V::Nothing}, {"a.b", "1.0", V::Nothing},
  };
  for (const auto& c : cases)
    EXPECT_EQ(VersionCheck::compare(c.store, c.installed), c.verdict) << c.store << " vs " << c.installed;
  // leadingInteger skips spaces and reads a sign and digits up to the first non-digit, so "  -12x"
  // gives -12; an empty string gives 0.
  EXPECT_EQ(VersionCheck::leadingInteger("  -12x"), -12);
  EXPECT_EQ(VersionCheck::leadingInteger(""), 0);
  // Four hundred nines do not wrap to a negative value.
  EXPECT_GT(VersionCheck::leadingInteger(std::string(400, '9')), 0) << "no overflow";
}

class NewerStoreVersionTest : public HomeScreenTest {
 protected:
  // The store reports version 1.0.10 with its own page address, above the installed 1.0.0.
  testsupport::BusDataServer::Options serverOptions() override {
    auto o = HomeScreenTest::serverOptions();
    o.appVersion = "1.0.10";
    o.trackViewUrl = "https://store.example/app/id1002180391";
    return o;
  }
};

TEST_F(NewerStoreVersionTest, ANewerStoreVersionIsOfferedAndUpdateOpensItsPage) {
  launch();
  settle();
  ASSERT_EQ(server_->count(busdata::Server::kLookupPath), 1);
  auto alert = ui::Presentation::shared().frontAlert();
  ASSERT_TRUE(alert);
  // The message quotes the installed and the store versions, and the first button is "以后在说".
  EXPECT_EQ(alert->message(), "你当前的版本是1.0.0，发现新版本1.0.10,是否下载新版本？");
  EXPECT_EQ(alert->buttonTitleAtIndex(0), "以后在说");
  // "更新" opens the store's page address outside the app.
  ASSERT_TRUE(app_->pressAlertButton("更新"));
  EXPECT_EQ(platform::UrlOpener::opened(), std::vector<std::string>({"https://store.example/app/id1002180391"}));
}

TEST_F(HomeScreenTest, ALaterOrEqualStoreVersionOffersNothingAndAFailedLookupIsPrinted) {
  // A refused lookup is only printed and raises no alert.
  server_->setRefused(testsupport::BusDataServer::Service::Store);
  launch();
  settle();
  EXPECT_TRUE(console_->contains("checkVersion http request failed!"));
  EXPECT_TRUE(alertMessages().empty());
  server_->setRefused(testsupport::BusDataServer::Service::Store, false);
  // A store version equal to the installed one offers nothing either.
  screen_->checkVersion();  // the store has 1.0.0, as installed
  advance(Seconds(0));
  EXPECT_TRUE(alertMessages().empty());
}

// Escape (the window) and "back" (a script) while a search field of the
// search container is active, on each of its four tabs: the home screen comes
// back with its navigation bar, city button and title; so do the screens
// opened after it. Choosing another tab while searching ends the search too.
TEST_F(HomeScreenTest, BackFromAnActiveSearchFieldOnEveryTabBringsTheNavigationBarBack) {
  chooseCity();
  launch();
  settle();
  runner_->delegate()->inButtonDown(nullptr);
  app_->layout();
  auto nav = app_->navigationController();
  ASSERT_TRUE(nav);
  // Taps the tab's search field as the rider does; answers whether search mode began.
  const auto search = [&](const std::shared_ptr<ui::ViewController>& tab) {
    // Line and stop tabs are searched through their search bar, the planner through its start
    // field, which is held weakly and so locked first. Any other tab answers false, which fails
    // the ASSERT below.
    if (auto lineOrStop = std::dynamic_pointer_cast<lines::SearchTabViewCtrl>(tab))
      return app_->tapView(lineOrStop->_searchBar) && lineOrStop->_bMask;
    if (auto planner = std::dynamic_pointer_cast<trip::TripPlannerViewCtrl>(tab))
      return app_->tapView(planner->startText.lock()) && planner->_bMask;
    return false;
  };
  // For each of the four tabs: open the container, enter search mode, go back, and check that the
  // home screen has its bar, title and city back and that no field holds the keys.
  for (int tab = 0; tab < 4; ++tab) {
    SCOPED_TRACE("tab " + std::to_string(tab));
    screen_->busBt->press();
    auto container = std::dynamic_pointer_cast<trip::BusTabBarCtrl>(top());
    ASSERT_TRUE(container);
    ASSERT_TRUE(app_->selectTab(tab));
    app_->layout();
    ASSERT_TRUE(search(container->selectedViewController()));
    EXPECT_TRUE(nav->isNavigationBarHidden()) << "search mode hides the bar";
    ASSERT_TRUE(app_->goBack());
    app_->layout();
    EXPECT_EQ(top(), screen_);
    EXPECT_FALSE(nav->isNavigationBarHidden());
    EXPECT_TRUE(nav->navigationBar()->isShown());
    EXPECT_TRUE(app_->showsText("公交出行"));
    EXPECT_TRUE(app_->showsText("Staten Island")) << "the city button";
    EXPECT_EQ(ui::Responder::currentFirstResponder(), nullptr) << "no field of the gone screen takes keys";
    if (tab == 0) {
      EXPECT_TRUE(app_->writeSnapshot(snapshotPath("home-after-search-back.png")));
    }
  }
  ASSERT_TRUE(tapGridEntry("设置"));
  EXPECT_FALSE(nav->isNavigationBarHidden()) << "settings under their bar";
  ASSERT_TRUE(app_->goBack());

  // Another tab chosen while searching: the search ends, the bar is back.
  screen_->busBt->press();
  // Choosing another tab while a search is active ends that search and brings the bar back.
  auto container = std::dynamic_pointer_cast<trip::BusTabBarCtrl>(top());
  ASSERT_TRUE(container);
  ASSERT_TRUE(app_->selectTab(0));
  auto first = std::dynamic_pointer_cast<lines::SearchTabViewCtrl>(container->selectedViewController());
  ASSERT_TRUE(first);
  ASSERT_TRUE(search(first));
  ASSERT_TRUE(app_->selectTab(2));
  EXPECT_FALSE(nav->isNavigationBarHidden());
  EXPECT_FALSE(first->_bMask);
  ASSERT_TRUE(app_->selectTab(0));
  // Back on tab 0 the search display is no longer active and the history list shows again.
  EXPECT_FALSE(first->_searchDisplay->isActive());
  EXPECT_TRUE(first->_tableResult->isShown()) << "the history, below the bar again";
}

// Escape means back: on the home screen (a root screen) it does nothing; the
// city button opens the city screen only when tapped.
TEST_F(HomeScreenTest, EscapeOnTheHomeScreenDoesNothing) {
  chooseCity();
  launch();
  settle();
  runner_->delegate()->inButtonDown(nullptr);
  // goBack answers false on the root screen and changes nothing.
  EXPECT_FALSE(app_->goBack());
  EXPECT_EQ(top(), screen_);
  EXPECT_TRUE(alertMessages().empty());
  ASSERT_TRUE(tapGridEntry("设置"));
  EXPECT_TRUE(app_->goBack()) << "a pushed screen is popped";
  EXPECT_EQ(top(), screen_);
  // The city screen opens only through a tap on the button's bar view.
  EXPECT_TRUE(app_->tapView(screen_->cityBt->barView()));
  EXPECT_TRUE(std::dynamic_pointer_cast<shell::CityViewCtrl>(top()));
}

// The rider chooses a city and leaves the city screen at once, then opens
// settings: the download ends under them, and the home screen shows the city
// from then on, and its bus entry opens the search.
TEST_F(HomeScreenTest, ACityDownloadEndingUnderAnotherScreenShowsOnTheHomeScreen) {
  launch();
  settle();
  runner_->delegate()->inButtonDown(nullptr);
  EXPECT_EQ(screen_->cityBt->title(), ConstData::kNoCityName);
  // The stops request is held 0.3 seconds so that the download is still under way when the rider
  // leaves.
  server_->setFaultDelay(Seconds(0.3));
  server_->setFault(busdata::Server::kStopsPath, testsupport::BusDataServer::Fault::Delay);
  screen_->cityBt->press();
  auto cities = std::dynamic_pointer_cast<shell::CityViewCtrl>(top());
  ASSERT_TRUE(cities);
  {
    // The switch's thread waits for the store while the rider leaves: the
    // home screen appears before the city is known.
    auto hold = data::CityManager::getInstance()->getDBHelper()->getDB()->lock();
    // While the database lock is held, the switch's thread has to wait, so the home screen and
    // then settings appear before the city is stored.
    cities->SetCityAction(nullptr);
    ASSERT_TRUE(app_->goBack());
    EXPECT_EQ(screen_->cityBt->title(), ConstData::kNoCityName);
    ASSERT_TRUE(tapGridEntry("设置"));
  }
  // With the lock released and the threads done, the title changes even though settings is still
  // on top.
  waitForThreads();
  advance(Seconds(0));
  EXPECT_TRUE(std::dynamic_pointer_cast<shell::SettingViewCtrl>(top())) << "still on top";
  EXPECT_EQ(screen_->cityBt->title(), "Staten Island");
  ASSERT_TRUE(app_->goBack());
  app_->layout();
  EXPECT_TRUE(app_->showsText("Staten Island"));
  ASSERT_TRUE(tapGridEntry("公交车"));
  EXPECT_TRUE(std::dynamic_pointer_cast<trip::BusTabBarCtrl>(top()));
  // The bus entry now opens the search, with no "no city" alert.
  EXPECT_TRUE(alertMessages().empty()) << "no 请先选择城市！";
}

}  // namespace
