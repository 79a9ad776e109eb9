/*
 * These tests cover the search container that the home screen opens with the "toBusTabBar" segue.
 * The fixture registers the trip screens plus a plain HomeScreen as "rootViewController", and
 * roots the app's navigation stack at it. Each test opens the container and checks its four tabs:
 * their types and titles, fresh tabs on every visit with the line history reloaded, the shared
 * navigation item, and the path from a stop to the lines that pass it.
 */
#include <gtest/gtest.h>

#include "ScreenTest.h"
#include "lines/LineQueryViewCtrl.h"
#include "lines/LineTabBarCtrl.h"
#include "lines/StationLineViewCtrl.h"
#include "lines/StationQueryViewCtrl.h"
#include "platform/ui/BarButtonItem.h"
#include "trip/screens/BusTabBarCtrl.h"
#include "trip/screens/TakeBus2ViewCtrl.h"
#include "trip/screens/TakeBusViewCtrl.h"
#include "trip/screens/TripScreens.h"

using trip::BusTabBarCtrl;

namespace {

// The home screen stands in here: it opens the container with "toBusTabBar".
class HomeScreen : public platform::ui::ViewController {};

class BusTabBarCtrlTest : public ScreenTest {
 protected:
  // trip::registerScreens supplies the container and its tabs for the segue. The home screen is
  // registered separately under the root name.
  void registerMoreScreens() override {
    trip::registerScreens();
    platform::ui::ScreenRegistry::registerScreen("rootViewController", [] { return std::make_shared<HomeScreen>(); });
  }
  void SetUp() override {
    ScreenTest::SetUp();
    home_ = platform::ui::ScreenRegistry::make("rootViewController");
    app_ = std::make_unique<platform::ui::App>(platform::ui::NavigationController::withRoot(home_));
  }
  // The segue pushes the container, so it becomes the top view controller. The cast gives null if
  // something else was pushed.
  std::shared_ptr<BusTabBarCtrl> openContainer() {
    EXPECT_TRUE(home_->performSegueWithIdentifier("toBusTabBar", home_.get()));
    return std::dynamic_pointer_cast<BusTabBarCtrl>(app_->topViewController());
  }
  std::shared_ptr<platform::ui::ViewController> home_;
  std::unique_ptr<platform::ui::App> app_;
};

TEST_F(BusTabBarCtrlTest, TheHomeScreenOpensTheContainerWithTheSearchTabsThatExist) {
  auto tabs = openContainer();
  ASSERT_TRUE(tabs);
  ASSERT_EQ(tabs->viewControllers().size(), 4u);
  EXPECT_TRUE(std::dynamic_pointer_cast<lines::LineQueryViewCtrl>(tabs->viewControllers()[0]));
  EXPECT_TRUE(std::dynamic_pointer_cast<lines::StationQueryViewCtrl>(tabs->viewControllers()[1]));
  EXPECT_TRUE(std::dynamic_pointer_cast<trip::TakeBusViewCtrl>(tabs->viewControllers()[2]));
  EXPECT_TRUE(std::dynamic_pointer_cast<trip::TakeBus2ViewCtrl>(tabs->viewControllers()[3]));
  EXPECT_EQ(tabs->viewControllers()[0]->tabBarItem()->title, "线路");
  EXPECT_EQ(tabs->viewControllers()[1]->tabBarItem()->title, "站点");
  EXPECT_EQ(tabs->viewControllers()[2]->tabBarItem()->title, "换乘");
  EXPECT_EQ(tabs->viewControllers()[3]->tabBarItem()->title, "站点换乘");
  EXPECT_EQ(tabs->selectedIndex(), 0);
  // The first tab is selected and shown on opening, so its search prompt is on screen.
  EXPECT_EQ(app_->visibleViewController(), tabs->viewControllers()[0]);
  EXPECT_TRUE(app_->showsText("请输入公交线路"));
  EXPECT_TRUE(app_->writeSnapshot(snapshotPath("search-container.png")));
}

TEST_F(BusTabBarCtrlTest, EveryVisitMakesFreshTabsAndTheHistoriesComeBackFromTheDatabase) {
  auto first = openContainer();
  ASSERT_TRUE(first);
  auto line = std::dynamic_pointer_cast<lines::LineQueryViewCtrl>(first->viewControllers()[0]);
  ASSERT_TRUE(app_->tapView(line->_searchBar));
  ASSERT_TRUE(app_->typeText("S40"));
  ASSERT_TRUE(app_->tapRow(*line->_searchDisplay->searchResultsTableView(), {0, 0}));
  ASSERT_TRUE(std::dynamic_pointer_cast<lines::LineTabBarCtrl>(app_->topViewController()));
  ASSERT_TRUE(app_->goBack());
  // The first step back leaves the line container for the search tabs, and the second returns
  // home.
  ASSERT_TRUE(app_->goBack());
  EXPECT_EQ(app_->topViewController(), home_);

  auto second = openContainer();
  ASSERT_TRUE(second);
  // A second visit builds a new container and new tabs. The history row found below therefore
  // comes from the stored search, not from the old tab object.
  EXPECT_NE(second, first);
  auto again = std::dynamic_pointer_cast<lines::LineQueryViewCtrl>(second->viewControllers()[0]);
  EXPECT_NE(again, line);
  EXPECT_EQ(again->_tableResult->numberOfRowsInSection(0), 2) << "one line and the clear row";
  EXPECT_FALSE(again->_bMask);
}

TEST_F(BusTabBarCtrlTest, TheSearchTabsShareOneNavigationItemAndClearItsRightButton) {
  auto tabs = openContainer();
  ASSERT_TRUE(tabs);
  // A trip planner's button, as those tabs will set it.
  tabs->navigationItem()->rightBarButtonItem =
      std::make_shared<platform::ui::BarButtonItem>("搜索", platform::ui::BarButtonItemStyle::Done);
  // Switching to another tab must clear the right button set on the shared navigation item.
  ASSERT_TRUE(app_->selectTab(1));
  EXPECT_FALSE(tabs->navigationItem()->rightBarButtonItem);
  EXPECT_EQ(app_->visibleViewController(), tabs->viewControllers()[1]);
}

TEST_F(BusTabBarCtrlTest, TheStationTabOpensTheLinesThroughAStopAndALine) {
  auto tabs = openContainer();
  ASSERT_TRUE(tabs);
  ASSERT_TRUE(app_->selectTab(1));
  auto station = std::dynamic_pointer_cast<lines::StationQueryViewCtrl>(tabs->viewControllers()[1]);
  ASSERT_TRUE(app_->tapView(station->_searchBar));
  ASSERT_TRUE(app_->typeText("ELTINGVILLE/TRANSIT"));
  ASSERT_TRUE(app_->tapRow(*station->_searchDisplay->searchResultsTableView(), {0, 0}));
  auto stop = std::dynamic_pointer_cast<lines::StationLineViewCtrl>(app_->topViewController());
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->_selectStation, "ELTINGVILLE/TRANSIT CENTER");
  // Tapping the first line through the stop opens the line container for that same line.
  ASSERT_TRUE(app_->tapRow(*stop->_tableResult, {0, 0}));
  auto container = std::dynamic_pointer_cast<lines::LineTabBarCtrl>(app_->topViewController());
  ASSERT_TRUE(container && container->_selectLine);
  EXPECT_EQ(container->_selectLine->lineName, stop->_lineList.front().lineName);
}

}  // namespace
