/*
 * Tests the line container's direction chooser, set up through LineDetailTest: a mask view built
 * hidden below the navigation controller's view, holding a picture and one button per direction,
 * opened by a tap on the title and closed by a tap elsewhere. A switch clears the container's bus
 * data and stop indices, and both the tabs and the next timed request then follow the new
 * direction. Tests wait for platform::Thread::running() to reach zero before counting depart
 * requests, so that threads still under way cannot change the counts afterwards.
 */
#include <gtest/gtest.h>

#include "LineDetailTest.h"
#include "platform/core/Thread.h"

using busdata::Server;
using lines::LineTableViewCtrl;
using platform::Rect;

namespace {

class DirectionChooserTest : public LineDetailTest {
 protected:
  // Counts the requests bus_ recorded on Server::kDepartPath.
  int departRequests() const { return bus_.count(Server::kDepartPath); }
  void finishThreads() {
    runUntil([] { return platform::Thread::running() == 0; });
    settle();
  }
};

TEST_F(DirectionChooserTest, TheChooserIsBuiltHiddenBelowOnTheNavigationControllersView) {
  openDirect(118, 1);
  auto& c = *container_;
  ASSERT_TRUE(c._maskView && c._imgView && c._buttonUp && c._buttonDown && c._alertImg);
  EXPECT_EQ(c._maskView->superview(), nav_->view());
  // A y of 568, the same as its height, keeps the mask just below a 568-point screen until it is
  // shown.
  EXPECT_EQ(c._maskView->frame(), Rect(0, 568, 320, 568));
  EXPECT_FALSE(c._bMask);
  // The picture is 300 x 150: everything follows from its size.
  EXPECT_EQ(c._imgView->frame(), Rect(10, 44, 300, 150));
  // The picture's top is 44; the buttons sit at half and three quarters of its 150-point height
  // (75 and 112.5), raised by 5, each a quarter of it (37.5) tall and inset 20 from the left.
  EXPECT_EQ(c._buttonUp->frame(), Rect(20, 44 + 75 - 5, 280, 37.5));
  EXPECT_EQ(c._buttonDown->frame(), Rect(20, 44 + 112.5 - 5, 280, 37.5));
  EXPECT_EQ(c._buttonUp->currentTitle(), "BRICKTOWN MALL/SHOPPING CENTER-SAINT GEORGE FERRY/RAMP C");
  EXPECT_EQ(c._buttonDown->currentTitle(), "SAINT GEORGE FERRY/RAMP C S78-BRICKTOWN MALL/SHOPPING CENTER");
  EXPECT_EQ(c._buttonUp->titleLabel()->font(), platform::Font::fontWithName("HelveticaNeue", 12));
  const auto subviews = c._maskView->subviews();
  ASSERT_EQ(subviews.size(), 3u);
  EXPECT_EQ(subviews[0], c._imgView);
  EXPECT_EQ(subviews[1], c._buttonDown);
  EXPECT_EQ(subviews[2], c._buttonUp);
}

TEST_F(DirectionChooserTest, ATapOnTheTitleOpensItAndATapBesideTheButtonsClosesItUnchanged) {
  openDirect(118, 1);
  ASSERT_TRUE(app_->tapView(container_->_titleLabel));
  // Shown means the mask has moved to y 0 and covers the screen.
  EXPECT_EQ(container_->_maskView->frame(), Rect(0, 0, 320, 568));
  EXPECT_TRUE(container_->_bMask);
  EXPECT_TRUE(console_->contains("LineTableBarCtrl: action = LableClick"));
  EXPECT_TRUE(app_->showsText("\"选择上下行\""));
  EXPECT_TRUE(app_->writeSnapshot(snapshotPath("line-chooser.png")));
  container_->showMaskView();
  EXPECT_EQ(container_->_maskView->frame(), Rect(0, 0, 320, 568)) << "opening it again leaves it";

  // On the picture, on the heading, on the clear rest: closed, no change.
  for (platform::Point p : {platform::Point{30, 70}, platform::Point{160, 80}, platform::Point{160, 400}}) {
    SCOPED_TRACE("point " + std::to_string(p.x) + "," + std::to_string(p.y));
    // Reopened on each pass because the tap before closed it; these points miss both buttons,
    // whose tops are at 114 and 151.5 inside the picture's span from y 44 to 194.
    container_->showMaskView();
    const auto hit = app_->tap(p);
    ASSERT_TRUE(hit);
    EXPECT_EQ(container_->_maskView->frame(), Rect(0, 568, 320, 568)) << p.x << "," << p.y;
    EXPECT_FALSE(container_->_bMask);
    EXPECT_EQ(container_->_selectLine->sxx, 1);
  }
  EXPECT_EQ(container_->_titleLabel->text(), "S78（上下行）");
}

TEST_F(DirectionChooserTest, TheButtonOfTheShownDirectionDoesNothingAtAll) {
  openDirect(118, 1);
  awaitRequests(1);
  finishThreads();
  const auto buses = container_->gBusData.size();
  // Set by hand so the test can see that pressing the shown direction's button does not reset it
  // to -1, as an effective switch does.
  container_->_onIndex = 4;
  ASSERT_TRUE(app_->tapView(container_->_titleLabel));
  app_->touchDown(*container_->_buttonDown);
  EXPECT_TRUE(container_->_bMask) << "the chooser stays open";
  EXPECT_EQ(container_->gBusData.size(), buses);
  EXPECT_EQ(container_->_onIndex, 4);
  EXPECT_EQ(platform::Thread::running(), 0) << "no thread started";
  EXPECT_EQ(departRequests(), 1);
}

TEST_F(DirectionChooserTest, AButtonSwitchesTheWholeContainerAndTheNextTickAsksForTheNewDirection) {
  openDirect(118, 1);
  container_->_onIndex = 3;
  container_->_offIndex = 7;
  ASSERT_TRUE(app_->tapView(container_->_titleLabel));
  ASSERT_TRUE(app_->tapView(container_->_buttonUp));  // touch down switches
  EXPECT_EQ(container_->_selectLine->sxx, 0);
  EXPECT_EQ(container_->_selectLine->lineName, "S78");
  EXPECT_TRUE(container_->gBusData.empty());
  EXPECT_EQ(container_->_onIndex, -1);
  EXPECT_EQ(container_->_offIndex, -1);
  // After a switch the mask goes to (-320, -568), off the screen above and to the left, not back
  // to its hidden place below.
  EXPECT_EQ(container_->_maskView->frame(), Rect(-320, -568, 320, 568));
  EXPECT_FALSE(container_->_bMask);
  EXPECT_EQ(container_->_titleLabel->text(), "S78（上下行）") << "the title stays";
  // The diagram on show lays out the other direction.
  settle();
  auto diagram = containerTab<LineTableViewCtrl>(0);
  EXPECT_EQ(diagram->_busLine->sxx, 0);
  EXPECT_EQ(diagram->_stationViews->size(), 110u);
  EXPECT_FALSE(diagram->_bFirst);
  awaitRequests(2);
  advance(platform::Seconds(5));
  EXPECT_EQ(busRequests().back(), busBody(118, 0));
  EXPECT_FALSE(container_->gBusData.empty());
  finishThreads();
  std::vector<std::string> bodies;
  for (const auto& r : bus_.requests())
    if (r.path == Server::kDepartPath) bodies.push_back(r.body);
  // Exactly two depart requests: direction 1 on opening and direction 0 after the switch, in that
  // order.
  EXPECT_EQ(bodies, (std::vector<std::string>{"xl=118&sxx=1", "xl=118&sxx=0"}));
}

TEST_F(DirectionChooserTest, EveryEffectiveSwitchStartsOneThreadAndAStoplessDirectionStillSwitches) {
  openSynthetic(5, 1);
  EXPECT_EQ(container_->_buttonUp->currentTitle(), "站1-站5");
  EXPECT_FALSE(container_->_buttonDown->titleForState(platform::ui::ControlState::Normal)) << "one stop: no title";
  // Starting from sxx 1, each round switches to 0, repeats 0 without effect, then switches back to
  // 1: two effective switches per round, six in all.
  for (int i = 0; i < 3; ++i) {
    container_->ShangXingClick();
    container_->ShangXingClick();
    container_->XiaXingClick();
  }
  EXPECT_EQ(container_->directionSwitches(), 6u);
  finishThreads();
  // One depart request per effective switch, so a repeated click starts no thread.
  EXPECT_EQ(departRequests(), 6);
  container_->showMaskView();
  // Direction 1 has a single stop here, so its button has no title, yet pressing it still switches
  // and the diagram lays out one stop view.
  app_->touchDown(*container_->_buttonDown);
  EXPECT_EQ(container_->_selectLine->sxx, 1);
  settle();
  EXPECT_EQ(containerTab<LineTableViewCtrl>(0)->_stationViews->size(), 1u);
}

TEST_F(DirectionChooserTest, EachTabShowsTheDirectionOfTheContainerWhenItAppears) {
  openSynthetic(12, 7, 2);
  // The diagram and the station list loaded before the switch, on another tab.
  ASSERT_TRUE(app_->selectTab(0));
  ASSERT_TRUE(app_->selectTab(1));
  ASSERT_TRUE(app_->selectTab(2));
  settle();
  container_->ShangXingClick();
  poll({bus(11, 1, 3), bus(12, 1, 6)});
  ASSERT_TRUE(app_->selectTab(0));
  settle();
  auto diagram = containerTab<LineTableViewCtrl>(0);
  EXPECT_EQ(diagram->_busLine->sxx, 1);
  EXPECT_EQ(diagram->_stationViews->size(), 7u) << "the new direction's stops with its buses";
  EXPECT_EQ(diagram->_onStationIdx, -1);
  EXPECT_EQ(diagram->_busViews->size(), 2u);
  ASSERT_TRUE(app_->selectTab(1));
  auto stations = containerTab<lines::StationTableViewCtrl>(1);
  EXPECT_EQ(stations->_busLine->sxx, 1);
  EXPECT_EQ(stations->_tableResult->numberOfRowsInSection(0), 7);
}

// The rider scrolled the station list halfway down, then switches direction:
// the new direction shows from its first stop, whether the list is on show
// at the switch or appears after it; coming back in the same direction keeps
// the place.
TEST_F(DirectionChooserTest, AfterASwitchTheStationListShowsTheNewDirectionFromItsTop) {
  struct Case {
    const char* what;
    bool onShow;  // the station list is the tab on show at the switch
  };
  const Case cases[] = {{"switched on the station list", true}, {"switched on the diagram", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    openSynthetic(30, 30, 1);
    auto stations = containerTab<lines::StationTableViewCtrl>(1);
    auto& table = *stations->_tableResult;
    // The list's offset at its first row, which a switch must bring back.
    const double top = table.contentOffset().y;
    app_->drag(table.convertPointToWindow({160, 300}), {0, -600});
    settle();
    const double scrolled = table.contentOffset().y;
    ASSERT_GT(scrolled, top + 300) << "scrolled halfway down";
    ASSERT_TRUE(app_->selectTab(0));
    ASSERT_TRUE(app_->selectTab(1));
    // Leaving the tab and coming back without a switch keeps the scrolled place.
    EXPECT_EQ(table.contentOffset().y, scrolled) << "the same direction keeps its place";
    if (!c.onShow) {
      ASSERT_TRUE(app_->selectTab(0));
    }
    container_->ShangXingClick();
    if (!c.onShow) {
      ASSERT_TRUE(app_->selectTab(1));
    }
    app_->layout();
    EXPECT_EQ(stations->_busLine->sxx, 1);
    // The offset returns to top whether the list was on show at the switch or appeared after it.
    EXPECT_EQ(table.contentOffset().y, top);
    EXPECT_TRUE(app_->showsText("站30")) << "the first stop of direction 1";
    if (c.onShow) {
      EXPECT_TRUE(app_->writeSnapshot(snapshotPath("line-stations-after-switch.png")));
    }
    // Closes the container and lets time pass before the next case opens a new one.
    nav_->popViewControllerAnimated(false);
    advance(platform::Seconds(11));
  }
}

}  // namespace
