// The screens the home screen opens: city choice, settings and web pages.
#include <gtest/gtest.h>

#include "ShellTest.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "shell/CityViewCtrl.h"
#include "shell/SettingViewCtrl.h"
#include "shell/WebViewCtrl.h"

using data::ConstData;
using platform::Seconds;
namespace ui = platform::ui;

namespace {

// Reaches the home screen and its sub-screens with the same presses and taps a user makes; top()
// returns null when the top controller is of another type, so each test's ASSERT_TRUE on it checks
// which screen opened.
class ScreensTest : public ShellTest {
 protected:
  // Launches, lets the start-up work end and leaves the splash.
  void home(bool withCity = true) {
    // chooseCity stores the server's city code before launch; home(false) starts with no city
    // stored, as the first-choice and empty-directory tests need.
    if (withCity) chooseCity();
    launch();
    settle();
    runner_->delegate()->inButtonDown(nullptr);
    app_->layout();
  }
  template <class T>
  std::shared_ptr<T> top() {
    return std::dynamic_pointer_cast<T>(app_->topViewController());
  }
  std::shared_ptr<shell::CityViewCtrl> openCities() {
    screen_->cityBt->press();
    app_->layout();
    return top<shell::CityViewCtrl>();
  }
  // Looks the entry up by title in _interfaceList and taps the cell at section 0, item i, so list
  // order must match cell order; returns false when no entry has the title or the tap misses.
  bool tapGridEntry(const std::string& title) {
    for (size_t i = 0; i < screen_->_interfaceList.size(); ++i)
      if (screen_->_interfaceList[i]->title == title)
        return app_->tapItem(*screen_->_colletView, {0, static_cast<int>(i)});
    return false;
  }
  // Only visible overlays count, so a test can watch an overlay appear and then go.
  bool overlayShows(const std::string& text) {
    for (auto& hud : ui::Presentation::shared().visibleOverlays())
      if (hud->labelText == text) return true;
    return false;
  }
};

// --- city choice -----------------------------------------------------------------

TEST_F(ScreensTest, ChoosingACityStoresItAndLoadsItsStopTableAnewWithEmptyHistories) {
  home(false);
  auto db = data::CityManager::getInstance()->getDBHelper()->getDB();
  // A history row put in before the switch, so the later zero count shows the switch removed it.
  db->exec("INSERT INTO line_his_info (lineHisId,lineName,sxx,beginStation,endStation) VALUES (1,'S40',0,'a','b')");
  auto cities = openCities();
  ASSERT_TRUE(cities);
  EXPECT_EQ(cities->segmentGps->titleForSegmentAtIndex(1), "定位中...");
  EXPECT_EQ(cities->segmentCity->titleForSegmentAtIndex(1), "选择城市");
  // The directory lists one city, hence one picker row.
  ASSERT_EQ(cities->_arrCity.size(), 1u);
  EXPECT_EQ(cities->cityPicker->numberOfRowsInComponent(0), 1);

  ASSERT_TRUE(app_->tap(cities->segmentCity->convertPointToWindow({210, 18})));  // its second segment
  EXPECT_EQ(cities->segmentCity->selectedSegmentIndex(), 1);
  advance(Seconds(0.3));
  app_->layout();
  // After 0.3 s on the virtual clock the picker ends at y 504 (288 + 216) and the 30-high toolbar
  // sits right on it: 258 + 30 = 288, the picker's top.
  EXPECT_EQ(cities->cityPicker->frame(), platform::Rect(0, 504 - 216, 320, 216));
  EXPECT_EQ(cities->toolbar->frame(), platform::Rect(0, 504 - 246, 320, 30));
  EXPECT_TRUE(app_->showsText("Staten Island"));
  EXPECT_TRUE(app_->writeSnapshot(snapshotPath("shell-city-choice.png")));

  // "完成" without moving the picker takes the first city.
  cities->toolbar->items().back()->press();
  EXPECT_EQ(platform::UserDefaults::standard().integerForKey("city"), server_->cityCode());
  EXPECT_EQ(cities->segmentCity->titleForSegmentAtIndex(1), "Staten Island");
  EXPECT_TRUE(overlayShows("\u00A0下载城市信息..."));
  // The switch runs on a named work thread; waitForThreads ends it and advance(0) runs what it
  // handed to the main loop, after which the overlay is gone.
  EXPECT_EQ(cities->_thread->name(), "reSetParams2:");
  waitForThreads();
  advance(Seconds(0));
  EXPECT_FALSE(overlayShows("\u00A0下载城市信息..."));
  // y 504 is the bottom edge of the raised frame, where the picker waits until shown again.
  EXPECT_EQ(cities->cityPicker->frame().y(), 504) << "the picker went down again";
  // One request: with no city stored the launch fetched no stop list, so only the switch did.
  EXPECT_EQ(server_->count(busdata::Server::kStopsPath), 1);
  EXPECT_GT(rows("ZD_XX"), 1000);
  EXPECT_EQ(rows("line_his_info"), 0) << "the histories go with the old city";
  EXPECT_EQ(ConstData::curCityName(), "Staten Island");
  EXPECT_TRUE(ConstData::adChanged());
  EXPECT_TRUE(alertMessages().empty());

  // Back home, the new city rebuilds the button, the menu and the banner.
  app_->goBack();
  EXPECT_EQ(screen_->cityBt->title(), "Staten Island");
  EXPECT_EQ(screen_->_interfaceList.size(), 5u);
}

TEST_F(ScreensTest, AFailedStopListDownloadIsReportedAndLeavesTheTablesEmpty) {
  home();
  // The fault is set after home() has finished, so only the switch's download of the stop list
  // gets the malformed reply.
  server_->setFault(busdata::Server::kStopsPath, testsupport::BusDataServer::Fault::MalformedJson);
  auto cities = openCities();
  ASSERT_TRUE(cities);
  // The chosen city was restored before this first launch stored the
  // directory, so its name is not known yet.
  EXPECT_EQ(cities->segmentCity->titleForSegmentAtIndex(1), "选择城市");
  // Runs the done action directly with the city restored from user defaults; the picker is never
  // touched.
  cities->SetCityAction(nullptr);
  waitForThreads();
  advance(Seconds(0));
  EXPECT_TRUE(alertShown("公交信息下载失败！"));
  EXPECT_EQ(rows("ZD_XX"), 0);
  EXPECT_EQ(rows("line_info"), 0);
  // After the failure the current city and the stored code stay as they were; only the tables end
  // up empty.
  EXPECT_EQ(ConstData::curCityName(), "Staten Island");
  EXPECT_EQ(platform::UserDefaults::standard().integerForKey("city"), server_->cityCode()) << "still chosen";
}

TEST_F(ScreensTest, TwoSwitchesRunOneAfterTheOtherAndTheLaterReadsTheLatestCity) {
  home();
  // Each stop-list reply is held 0.3 s, so the second switch starts while the first download is
  // still pending.
  server_->setFaultDelay(Seconds(0.3));
  server_->setFault(busdata::Server::kStopsPath, testsupport::BusDataServer::Fault::Delay);
  auto first = openCities();
  ASSERT_TRUE(first);
  first->SetCityAction(nullptr);
  app_->goBack();
  auto second = openCities();
  ASSERT_TRUE(second);
  second->SetCityAction(nullptr);
  waitForThreads();
  advance(Seconds(0));
  // Three requests: one at launch and one for each of the two switches.
  EXPECT_EQ(server_->count(busdata::Server::kStopsPath), 3) << "launch, then one download per switch";
  EXPECT_GT(rows("ZD_XX"), 1000) << "the second switch did not empty the tables under the first";
  // One version row after two switches: the second did not add a duplicate.
  EXPECT_EQ(rows("ZD_Ver"), 1);
  EXPECT_TRUE(alertMessages().empty());
}

TEST_F(ScreensTest, AnEmptyCityTableAndTheLocatedSegmentAnswerWithTheirAlerts) {
  // With the directory refused from launch on, the city list is empty, so opening the screen
  // raises the alert at once.
  server_->setRefused(testsupport::BusDataServer::Service::Directory);
  home(false);
  auto cities = openCities();
  ASSERT_TRUE(cities);
  EXPECT_EQ(alertMessages(), std::vector<std::string>({"远程服务器获取失败，无法选择城市，请稍后再试！"}));
  app_->pressAlertButton(0);
  cities->SetCityAction(nullptr);
  EXPECT_EQ(cities->segmentCity->titleForSegmentAtIndex(1), "选择城市");
  EXPECT_FALSE(cities->_thread) << "nothing chosen, no switch";
  // Setting the index alone does not run the handler, so ValueChanged is sent by hand; the fake
  // location source gives no city, hence the alert.
  cities->segmentGps->setSelectedSegmentIndex(1);
  cities->segmentGps->sendActionsForControlEvents(ui::ControlEvent::ValueChanged);
  EXPECT_EQ(alertMessages().back(), "未知城市");
  // The refusal is lifted before teardown stops the app.
  server_->setRefused(testsupport::BusDataServer::Service::Directory, false);
}

// --- settings --------------------------------------------------------------------

TEST_F(ScreensTest, SettingsShowTheDefaultsWriteEachChangeAndComeBackAsSaved) {
  home();
  ASSERT_TRUE(tapGridEntry("设置"));
  auto settings = top<shell::SettingViewCtrl>();
  ASSERT_TRUE(settings);
  // Defaults come from the controls alone: none of the four keys is stored until a change.
  EXPECT_EQ(settings->remindType->selectedSegmentIndex(), 0);
  EXPECT_FALSE(settings->vibrationSwitch->isOn());
  EXPECT_TRUE(settings->voiceSwitch->isOn());
  EXPECT_EQ(settings->refreshFrequency->selectedSegmentIndex(), 1);
  auto& defaults = platform::UserDefaults::standard();
  for (const char* key : {"remindType", "vibrationSwitch", "voiceSwitch", "busRefresh"})
    EXPECT_FALSE(defaults.hasKey(key)) << "nothing written before a change: " << key;
  EXPECT_TRUE(app_->writeSnapshot(snapshotPath("shell-settings.png")));

  ASSERT_TRUE(app_->tapView(settings->vibrationSwitch));
  // The switch stores 1 when turned on and 2 when turned off, not a boolean.
  EXPECT_EQ(defaults.integerForKey("vibrationSwitch"), 1);
  ASSERT_TRUE(app_->tapView(settings->vibrationSwitch));
  EXPECT_EQ(defaults.integerForKey("vibrationSwitch"), 2);
  // The tap at x 250 picks the segment stored as 3, which comes back as index 2 below: stored
  // value = index + 1.
  ASSERT_TRUE(app_->tap(settings->refreshFrequency->convertPointToWindow({250, 17})));
  EXPECT_EQ(defaults.integerForKey("busRefresh"), 3);
  ASSERT_TRUE(app_->tapView(settings->saveButton));
  EXPECT_EQ(alertMessages().back(), "保存成功");
  // Saving also writes the untouched controls: remind segment 0 is stored as 1 and the voice
  // switch's on as 1.
  EXPECT_EQ(defaults.integerForKey("remindType"), 1);
  EXPECT_EQ(defaults.integerForKey("voiceSwitch"), 1);
  app_->pressAlertButton("YES");
  app_->goBack();

  ASSERT_TRUE(tapGridEntry("设置"));
  auto again = top<shell::SettingViewCtrl>();
  ASSERT_TRUE(again);
  // A new controller, so the values shown below are read back from user defaults and not from the
  // old screen.
  EXPECT_NE(again, settings);
  EXPECT_EQ(again->refreshFrequency->selectedSegmentIndex(), 2);
  EXPECT_FALSE(again->vibrationSwitch->isOn());
  EXPECT_TRUE(again->voiceSwitch->isOn());
}

TEST_F(ScreensTest, AStoredValueOutsideTheSegmentsIsKeptNotOverwrittenWithZero) {
  platform::UserDefaults::standard().setInteger("remindType", 7);
  home();
  ASSERT_TRUE(tapGridEntry("设置"));
  auto settings = top<shell::SettingViewCtrl>();
  ASSERT_TRUE(settings);
  // Seven matches no segment, so none is selected (-1); saving must not turn -1 into a stored
  // value.
  EXPECT_EQ(settings->remindType->selectedSegmentIndex(), -1);
  settings->SaveBt(nullptr);
  EXPECT_EQ(platform::UserDefaults::standard().integerForKey("remindType"), 7);
}

// --- web pages --------------------------------------------------------------------

TEST_F(ScreensTest, AWebEntryOpensItsPageFollowsTwoLinksAndWalksBack) {
  home();
  ASSERT_TRUE(tapGridEntry("公交资讯"));
  auto page = top<shell::WebViewCtrl>();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->_strUrl, server_->queryBase() + "/pages/news.html");
  auto nav = app_->navigationController();
  // The progress bar lives in the navigation bar, 2 high at y 42, so it ends at y 44.
  EXPECT_EQ(page->_progressView->superview(), nav->navigationBar());
  EXPECT_EQ(page->_progressView->frame(), platform::Rect(0, 42, 320, 2));
  // Captures page by reference and is reused for each load; runUntil is bounded in real time
  // because the page loads outside the virtual clock.
  auto loaded = [&] { return !page->_webView->isLoading(); };
  ASSERT_TRUE(runUntil(loaded));
  EXPECT_EQ(page->title(), "公交资讯");
  EXPECT_FLOAT_EQ(page->_progressView->progress(), 1.0f);
  app_->layout();
  EXPECT_TRUE(app_->showsText("出行帮助"));
  EXPECT_TRUE(app_->writeSnapshot(snapshotPath("shell-web-page.png")));

  ASSERT_TRUE(page->_webView->followLink("出行帮助"));
  ASSERT_TRUE(runUntil(loaded));
  EXPECT_EQ(page->title(), "出行帮助");
  ASSERT_TRUE(page->_webView->followLink("声明"));
  ASSERT_TRUE(runUntil(loaded));
  EXPECT_EQ(page->title(), "声明");

  // The first two back taps walk the page history: the first waits for a load, the second only
  // runs the main loop once.
  ASSERT_TRUE(app_->goBack());
  ASSERT_TRUE(runUntil(loaded));
  advance(Seconds(0));
  EXPECT_EQ(page->title(), "出行帮助");
  ASSERT_TRUE(app_->goBack());
  advance(Seconds(0));
  EXPECT_EQ(page->title(), "公交资讯");
  EXPECT_EQ(app_->topViewController(), page);
  ASSERT_TRUE(app_->goBack());
  EXPECT_EQ(app_->topViewController(), screen_) << "the third tap leaves";
  EXPECT_FALSE(page->_progressView->superview()) << "the bar goes with the screen";
  // The screen is already off the stack, so its back handler must not pop the home screen.
  page->backBtn(nullptr);  // a late tap does nothing
  EXPECT_EQ(app_->topViewController(), screen_);
}

TEST_F(ScreensTest, AFailedPageShowsItsOverlayForThreeSecondsAndBackStillLeaves) {
  home();
  server_->setRefused(testsupport::BusDataServer::Service::Query);
  ASSERT_TRUE(tapGridEntry("出行帮助"));
  auto page = top<shell::WebViewCtrl>();
  ASSERT_TRUE(page);
  ASSERT_TRUE(runUntil([&] { return !page->_webView->isLoading(); }));
  EXPECT_TRUE(overlayShows("网页加载出错！"));
  // Still shown at 2.9 s and gone by 3.1 s, bracketing the three-second hide.
  advance(Seconds(2.9));
  EXPECT_TRUE(overlayShows("网页加载出错！"));
  advance(Seconds(0.2));
  EXPECT_FALSE(overlayShows("网页加载出错！"));
  // A failed load leaves the title empty.
  EXPECT_EQ(page->title(), "");
  ASSERT_TRUE(app_->goBack());
  EXPECT_EQ(app_->topViewController(), screen_);
  server_->setRefused(testsupport::BusDataServer::Service::Query, false);
}

}  // namespace
