/*
 * Drives the app delegate's launch through ShellTest, which runs the app against a local bus data
 * server with a captured console and a fake network. The tests cover launches with and without a
 * chosen city, the splash that shows the start-page advert, advert images saved to the advert
 * folder and tracked by the stored "adVer" number, the limits on server file names and on emptying
 * that folder, the answers to network changes, and launches where the map key is refused or the
 * query service is gone. The helpers read the delegate's fields directly: the cover view, the
 * splash's enter button and the count of advert image requests.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "ShellTest.h"
#include "platform/core/AppFolders.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Window.h"
#include "shell/AdvertFolder.h"

using data::ConstData;
using platform::Seconds;
namespace fs = std::filesystem;
namespace ui = platform::ui;

namespace {

class AppDelegateTest : public ShellTest {
 protected:
  std::shared_ptr<shell::AppDelegate> delegate() { return runner_->delegate(); }
  bool coverShown() {
    // The cover counts as shown only while the window is its direct parent, so a cover that was
    // removed or never made reads false.
    auto cover = delegate()->_launchView;
    return cover && cover->superview() == runner_->window();
  }
  std::shared_ptr<ui::Button> enterButton() {
    // Searches two levels of the splash scroll view, its pages and then their children, and stops
    // at the first button titled "进入体验".
    for (auto& page : delegate()->_scrollView->subviews())
      for (auto& sub : page->subviews())
        if (auto b = std::dynamic_pointer_cast<ui::Button>(sub); b && b->currentTitle() == "进入体验") return b;
    return nullptr;
  }
  int imageRequests() const {
    int n = 0;
    // rfind from position 0 is a prefix test: only paths that begin with "/images/ad_" are
    // counted.
    for (const auto& r : server_->requests())
      if (r.path.rfind("/images/ad_", 0) == 0) ++n;
    return n;
  }
};

TEST_F(AppDelegateTest, AFirstLaunchWithoutACityStartsNoUpdateAndShowsTheTwoBuiltInEntries) {
  launch();
  // With no city record, no launch thread and no city switch are made.
  EXPECT_FALSE(delegate()->_thread) << "no city record: no launch thread";
  EXPECT_FALSE(delegate()->_switchCity);
  EXPECT_FALSE(ConstData::cityUpdated());
  EXPECT_EQ(ConstData::curCityName(), "选择城市");
  EXPECT_EQ(ConstData::queryUrl(), ConstData::defaultQueryUrl());
  // With no query base yet, no menu request reaches the server, while the city directory is
  // fetched once.
  EXPECT_EQ(server_->count(busdata::Server::kMenuPath), 0) << "no query base yet: the menu request goes nowhere";
  EXPECT_EQ(server_->count(busdata::Server::kDirectoryPath), 1);
  EXPECT_EQ(rows("phone_switch_city"), 1);
  EXPECT_FALSE(coverShown()) << "no start-page advert: the cover goes at once";
  EXPECT_TRUE(runner_->window()->isKeyWindow());
  EXPECT_EQ(runner_->application().supportedInterfaceOrientations(), ui::kOrientationMaskPortrait);
  EXPECT_TRUE(console_->contains("定位开始"));
  // One overlay is up right after launch, and settle leaves none.
  EXPECT_EQ(ui::Presentation::shared().visibleOverlays().size(), 1u) << "the start-up overlay";

  settle();
  EXPECT_TRUE(ui::Presentation::shared().visibleOverlays().empty());
  EXPECT_EQ(screen_->cityBt->title(), "选择城市");
  ASSERT_EQ(screen_->_interfaceList.size(), 2u);
  EXPECT_EQ(screen_->_interfaceList[0]->title, "公交车");
  EXPECT_EQ(screen_->_interfaceList[1]->title, "设置");
  EXPECT_TRUE(app_->showsText("公交车"));
  screen_->busBt->press();
  // Without a city, the bus button only alerts and asks the server for no stops.
  EXPECT_EQ(alertMessages(), std::vector<std::string>({"请先选择城市！"}));
  EXPECT_EQ(server_->count(busdata::Server::kStopsPath), 0);
}

TEST_F(AppDelegateTest, AChosenCityIsUpdatedOnceAndItsMenuAdvertsSplashAndBannerFollow) {
  chooseCity();
  launch();
  ASSERT_TRUE(delegate()->_thread);
  EXPECT_EQ(delegate()->_thread->name(), "updateCity:");
  ASSERT_TRUE(delegate()->_switchCity);
  EXPECT_EQ(ConstData::curCityName(), "Staten Island");
  EXPECT_EQ(ConstData::queryUrl(), server_->queryUrl());
  EXPECT_EQ(ConstData::queryServerBase(), server_->queryBase());
  EXPECT_EQ(ConstData::goServerBase(), server_->realtimeBase());
  EXPECT_EQ(ConstData::adImgPath(), advertFolder().string());

  // The start-page advert covers the home screen as a one-page splash.
  ASSERT_TRUE(coverShown());
  // The start-page advert makes a one-page splash.
  EXPECT_EQ(delegate()->_totalCount, 1);
  ASSERT_TRUE(enterButton());
  app_->layout();
  EXPECT_TRUE(app_->writeSnapshot(snapshotPath("shell-splash.png")));
  EXPECT_TRUE(app_->tapView(enterButton()));
  EXPECT_FALSE(coverShown());

  settle();
  EXPECT_TRUE(ConstData::cityUpdated());
  // Stops are fetched once, by the city switch, and versions are fetched twice.
  EXPECT_EQ(server_->count(busdata::Server::kStopsPath), 1) << "the start-up thread finds the table up to date";
  EXPECT_EQ(server_->count(busdata::Server::kVersionPath), 2);
  EXPECT_EQ(data::CityManager::getInstance()->currentRegion().cityName, "Staten Island");
  EXPECT_GT(rows("ZD_XX"), 1000);
  EXPECT_EQ(screen_->cityBt->title(), "Staten Island");

  // Menu: the two built-in entries, then the three stored ones; the remote
  // icons replaced their placeholders.
  std::vector<std::string> titles;
  for (auto& e : screen_->_interfaceList) titles.push_back(e->title.value_or(""));
  EXPECT_EQ(titles, std::vector<std::string>({"公交车", "设置", "公交资讯", "出行帮助", "声明"}));
  ASSERT_EQ(screen_->_imageList.size(), 5u);
  const auto placeholder = platform::Image::named("bk_white");
  // Entries 2 and 3 are the stored ones with remote icons. A width of 64 and a green value under
  // 200 at (32, 2) tell the fetched icon from the white placeholder.
  for (size_t i : {2u, 3u}) {
    SCOPED_TRACE("advert " + std::to_string(i));
    ASSERT_TRUE(screen_->_imageList[i]);
    EXPECT_EQ(screen_->_imageList[i]->pixelWidth(), 64) << "the server's icon, not the placeholder";
    EXPECT_LT(screen_->_imageList[i]->pixelAt(32, 2).g, 200) << i;
  }

  // Banner: two pages turned every 5 seconds, wrapping after the last.
  EXPECT_EQ(screen_->_totalCount, 2);
  EXPECT_EQ(screen_->_adImageViews->size(), 2u);
  ASSERT_TRUE((*screen_->_adImageViews)[1]->image()) << "the JPEG advert was stored and read back";
  // With two pages, each 5 seconds moves from page p to (p+1) % 2, so 0 goes to 1, and the next 5
  // seconds bring it back to 0.
  const int before = screen_->_pageControl->currentPage;
  advance(Seconds(5));
  EXPECT_EQ(screen_->_pageControl->currentPage, (before + 1) % 2);
  advance(Seconds(5));
  EXPECT_EQ(screen_->_pageControl->currentPage, before);
  app_->layout();
  EXPECT_TRUE(app_->writeSnapshot(snapshotPath("shell-home.png")));

  // The adverts are stored under their file names, as PNG, and the version noted.
  for (const char* name : {"ad_init.png", "ad_main1.png", "ad_main2.jpg"}) {
    auto bytes = platform::AppFolders::readFile(advertFolder() / name);
    ASSERT_TRUE(bytes) << name;
    EXPECT_EQ(bytes->substr(0, 4), "\x89PNG") << name;
  }
  // The advert version is noted only after every image has been stored.
  EXPECT_EQ(platform::UserDefaults::standard().integerForKey("adVer"), 1);
}

// The splash lasts ten seconds: still there at 9.5, gone at 10.1. A tap on the enter button after
// that leaves the cover gone and does nothing.
TEST_F(AppDelegateTest, TheSplashGoesAfterTenSecondsAndAgainNothingHappensOnTheTouch) {
  chooseCity();
  launch();
  ASSERT_TRUE(coverShown());
  advance(Seconds(9.5));
  EXPECT_TRUE(coverShown());
  advance(Seconds(0.6));
  EXPECT_FALSE(coverShown());
  delegate()->inButtonDown(nullptr);  // late: nothing more to remove
  EXPECT_FALSE(coverShown());
  settle();
}

TEST_F(AppDelegateTest, AdvertImagesAreFetchedOnlyWhenTheVersionChanges) {
  chooseCity();
  launch();
  settle();
  const int first = imageRequests();
  // Three images: the start-page advert and the two banner pages.
  EXPECT_EQ(first, 3);
  // A file the app did not write, used to see whether the folder is emptied.
  std::ofstream(advertFolder() / "stray.txt") << "left by an older version";
  console_->clear();

  restart();
  settle();
  // With the version unchanged, nothing is fetched and nothing is removed.
  EXPECT_EQ(imageRequests(), first) << "unchanged version: nothing fetched";
  EXPECT_FALSE(console_->contains("removeFile success! "));
  EXPECT_TRUE(fs::exists(advertFolder() / "stray.txt"));
  EXPECT_TRUE(delegate()->_adBean);

  // The server moves to advert version 2.
  auto options = serverOptions();
  options.adVersion = "2";
  auto newer = std::make_unique<testsupport::BusDataServer>(options);
  useServer(*newer);
  // The app is pointed at the new server before the swap. The new server's request log starts
  // empty, so the 3 counted afterwards are all fresh fetches.
  std::swap(server_, newer);
  restart();
  settle();
  EXPECT_EQ(imageRequests(), 3);
  EXPECT_FALSE(fs::exists(advertFolder() / "stray.txt")) << "the folder was emptied first";
  EXPECT_TRUE(console_->contains("removeFile success! "));
  EXPECT_TRUE(fs::exists(advertFolder() / "ad_main1.png"));
  EXPECT_EQ(platform::UserDefaults::standard().integerForKey("adVer"), 2);
}

TEST_F(AppDelegateTest, AFailedImageKeepsTheOldVersionSoTheNextLaunchTriesAgain) {
  chooseCity();
  // One image comes back empty; the others are still stored, but "adVer" stays 0.
  server_->setFault("/images/ad_main1.png", testsupport::BusDataServer::Fault::EmptyBody);
  launch();
  settle();
  EXPECT_FALSE(fs::exists(advertFolder() / "ad_main1.png"));
  EXPECT_TRUE(fs::exists(advertFolder() / "ad_init.png"));
  EXPECT_EQ(platform::UserDefaults::standard().integerForKey("adVer"), 0);

  server_->clearFaults();
  restart();
  // With the fault gone, the next launch fetches again and records version 1.
  settle();
  EXPECT_TRUE(fs::exists(advertFolder() / "ad_main1.png"));
  EXPECT_EQ(platform::UserDefaults::standard().integerForKey("adVer"), 1);
}

TEST_F(AppDelegateTest, ServerFileNamesNeverReachOutsideTheAdvertFolder) {
  launch();
  settle();
  const std::string icon = server_->queryBase() + "/images/ad_main1.png";
  // Cases: parent, self and empty names, a slash, an embedded NUL and 256 bytes. Each is refused
  // both by savePictures and by fileFor. The checks at the end accept 255 bytes and "..x", so the
  // length limit is 255 and dots are refused only as a whole name.
  const std::vector<std::string> names = {"../x", "..", ".", "", "a/b", std::string("x\0y", 3), std::string(256, 'a')};
  for (const std::string& bad : names) {
    SCOPED_TRACE(testing::PrintToString(bad));
    auto advert = std::make_shared<data::AdvertBean>();
    advert->showType = "0";
    auto image = std::make_shared<data::InterfaceBean>();
    image->icon = icon;
    image->path = bad;
    advert->iList = std::vector<std::shared_ptr<data::InterfaceBean>>{image};
    EXPECT_FALSE(delegate()->savePictures(advert)) << "skipped like a failed download: " << bad.size();
    EXPECT_FALSE(shell::AdvertFolder::fileFor(bad)) << bad.size();
  }
  // Nothing was written above the folder or inside it.
  EXPECT_FALSE(fs::exists(home_ / "Caches" / "x"));
  EXPECT_TRUE(fs::is_empty(advertFolder()));
  EXPECT_TRUE(shell::AdvertFolder::isPlainFileName(std::string(255, 'a')));
  EXPECT_TRUE(shell::AdvertFolder::isPlainFileName("..x"));
}

TEST_F(AppDelegateTest, EmptyingTheAdvertFolderRemovesItsOwnEntriesAndNeverFollowsALink) {
  launch();
  settle();
  const fs::path outside = home_ / "outside";
  fs::create_directories(outside / "deep");
  std::ofstream(outside / "keep.txt") << "not the app's";
  std::ofstream(outside / "deep" / "keep.txt") << "not the app's";
  fs::create_directories(advertFolder() / "sub");
  std::ofstream(advertFolder() / "a.png") << "a";
  // Two links to an outside folder, one at the top and one nested in "sub". Emptying the folder
  // removes the links themselves, so the files behind them stay.
  fs::create_directory_symlink(outside, advertFolder() / "link");
  fs::create_directory_symlink(outside / "deep", advertFolder() / "sub" / "deeplink");
  delegate()->removeAllfileInFolder(advertFolder().string());
  EXPECT_TRUE(fs::is_empty(advertFolder()));
  EXPECT_TRUE(fs::exists(outside / "keep.txt"));
  EXPECT_TRUE(fs::exists(outside / "deep" / "keep.txt"));
  // The logged removal of "sub" shows that nested folders are removed too.
  EXPECT_TRUE(console_->contains("removeFile3 = " + (advertFolder() / "sub").string()));

  // A link in the folder's own place is not emptied either.
  fs::remove(advertFolder());
  // With the folder itself replaced by a link, the outside files behind it are left alone.
  fs::create_directory_symlink(outside, advertFolder());
  delegate()->removeAllfileInFolder(advertFolder().string());
  EXPECT_TRUE(fs::exists(outside / "keep.txt"));
}

TEST_F(AppDelegateTest, WithoutACachesFolderNothingIsRemovedOrWrittenAndTheVersionWaits) {
  // A plain file named Caches stands where the folder belongs. Then no advert path is set, no
  // image is requested, the version stays 0 and the file is kept.
  std::ofstream(home_ / "Caches") << "a file where the folder belongs";
  chooseCity();
  launch();
  settle();
  EXPECT_EQ(ConstData::adImgPath(), "");
  EXPECT_EQ(imageRequests(), 0);
  EXPECT_EQ(platform::UserDefaults::standard().integerForKey("adVer"), 0);
  EXPECT_TRUE(fs::is_regular_file(home_ / "Caches"));
}

TEST_F(AppDelegateTest, EveryNetworkChangeIsAnsweredByItsCase) {
  launch();
  settle();
  // Wi-Fi up with the host unreachable is still answered as Wi-Fi, and printed once.
  network_->set(platform::NetworkStatus::ReachableViaWiFi, platform::NetworkStatus::ReachableViaWiFi);
  network_->setHost("127.0.0.1", platform::NetworkStatus::NotReachable);
  network_->change();
  advance(Seconds(0));
  EXPECT_EQ(console_->count("有wifi"), 1);

  // Only the phone's own network reachable: printed, with no alert.
  network_->set(platform::NetworkStatus::NotReachable, platform::NetworkStatus::ReachableViaWWAN);
  network_->setHost("127.0.0.1", platform::NetworkStatus::ReachableViaWWAN);
  network_->change();
  advance(Seconds(0));
  EXPECT_EQ(console_->count("使用手机自带网络进行上网"), 1);
  EXPECT_TRUE(alertMessages().empty());

  network_->set(platform::NetworkStatus::NotReachable, platform::NetworkStatus::NotReachable);
  network_->setHost("127.0.0.1", platform::NetworkStatus::NotReachable);
  network_->change();
  advance(Seconds(0));
  EXPECT_EQ(alertMessages(), std::vector<std::string>({"网络连接出现问题"}));
  // Each change that finds no network brings a new alert.
  network_->setHost("127.0.0.1", platform::NetworkStatus::ReachableViaWiFi);
  // The host turning reachable while both networks stay down still counts as no network, so this
  // change and the next each add an alert: 1 + 2 = 3, all still shown.
  network_->change();
  advance(Seconds(0));
  network_->setHost("127.0.0.1", platform::NetworkStatus::NotReachable);
  network_->change();
  advance(Seconds(0));
  EXPECT_EQ(alertMessages().size(), 3u);
  EXPECT_EQ(ui::Presentation::shared().visibleAlerts().size(), 3u);
}

TEST_F(AppDelegateTest, ARefusedMapKeyOrAnUnreachableCityLeavesTheRestOfTheLaunchAsItIs) {
  // A map key that is too short makes the map manager fail to start, while the city update still
  // completes.
  platform::Config::instance().set(shell::AppDelegate::kMapKeyKey, "short");
  chooseCity();
  launch();  // the directory was fetched; now the city's query service is gone
  EXPECT_TRUE(console_->contains("manager start failed!"));
  EXPECT_FALSE(delegate()->_mapManager->isStarted());
  settle();
  EXPECT_TRUE(ConstData::cityUpdated());

  // Starts over on fresh state with the query service refusing connections.
  stop();
  fresh();
  server_->setRefused(testsupport::BusDataServer::Service::Query);
  launch();
  settle();
  // cityUpdated is set after a failed update too, while the region keeps no city name.
  EXPECT_TRUE(ConstData::cityUpdated()) << "set after a failed update too";
  EXPECT_FALSE(data::CityManager::getInstance()->currentRegion().cityName);
  EXPECT_TRUE(alertShown("公交信息下载失败！")) << "the home screen's update reports it";
  server_->setRefused(testsupport::BusDataServer::Service::Query, false);
}

}  // namespace
