/*
 * Tests the line container, LineTabBarCtrl, which holds three tabs for one line. When it comes
 * into view it loads both directions' stops and polls bus positions on a timer whose period
 * follows the busRefresh setting. It fetches departure times on work threads, and covers the
 * screen with a loading overlay until a reply has buses or ten seconds pass. The tests open it
 * through openLine or openDirect, move the clock and count the local server's requests. Leaving
 * the stack by any route stops the timer, while being covered by another screen does not.
 */
#include <gtest/gtest.h>

#include "LineDetailTest.h"
#include "lines/LineTableViewCtrl2.h"
#include "platform/core/Thread.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/BarButtonItem.h"

using busdata::Server;
using data::ConstData;
using lines::LineTabBarCtrl;
using lines::LineTableViewCtrl;

namespace {

class LineTabBarCtrlTest : public LineDetailTest {
 protected:
  std::string departText(int64_t lineCode, int64_t sxx) {
    // This is the server's own answer for the line and direction, or empty when it has none, so
    // expectations never hard-code the times.
    return bus_.server().departReply("xl=" + std::to_string(lineCode) + "&sxx=" + std::to_string(sxx)).value_or("");
  }
  // Lets the work threads that do not sleep finish and hand over.
  void finishThreads() {
    // Waits until no work thread runs; settle then hands their answers over on the main loop.
    runUntil([] { return platform::Thread::running() == 0; });
    settle();
  }
};

TEST_F(LineTabBarCtrlTest, ARiderOpensALineFromTheSearchAndSeesItsLiveBusesAtOnce) {
  openLine("S78", 1);
  ASSERT_TRUE(container_->_selectLine);
  EXPECT_EQ(container_->_selectLine->lineCode, 118);
  EXPECT_EQ(container_->_selectLine->sxx, 1);
  // Title, back and map buttons, the three tabs with the diagram on show.
  EXPECT_EQ(container_->_titleLabel->text(), "S78（上下行）");
  EXPECT_EQ(container_->navigationItem()->titleView, container_->_titleLabel);
  auto back = container_->navigationItem()->leftBarButtonItem;
  ASSERT_TRUE(back);
  EXPECT_EQ(back->title(), "返回");
  EXPECT_EQ(back->style(), platform::ui::BarButtonItemStyle::Done);
  ASSERT_TRUE(container_->navigationItem()->rightBarButtonItem);
  EXPECT_EQ(container_->navigationItem()->rightBarButtonItem->title(), "地图");
  ASSERT_EQ(container_->viewControllers().size(), 3u);
  EXPECT_EQ(container_->viewControllers()[1]->tabBarItem()->title, "站点");
  EXPECT_TRUE(containerTab<LineTableViewCtrl>(0));
  EXPECT_EQ(app_->visibleViewController(), container_->viewControllers()[0]);

  // Both directions' stops, the period, and the first poll made while loading.
  EXPECT_EQ(container_->_line0.stations.size(), 110u);
  EXPECT_EQ(container_->_line1.stations.size(), 115u);
  // -1 means neither a boarding stop nor an alighting stop is chosen.
  EXPECT_EQ(container_->_onIndex, -1);
  EXPECT_EQ(container_->_offIndex, -1);
  EXPECT_TRUE(console_->contains("LineTabBarCtrl ConstData.INTERVAL = 5.0")) << consoleText();
  // Exactly one poll so far, the one made while loading, for direction 1.
  EXPECT_EQ(busRequests(), std::vector<std::string>{busBody(118, 1)});
  ASSERT_FALSE(container_->gBusData.empty());
  EXPECT_FALSE(overlayShown(kLoading)) << "the first reply had buses";

  // The diagram shows every stop and a view for every bus.
  auto diagram = containerTab<LineTableViewCtrl>(0);
  ASSERT_TRUE(diagram->_stationViews);
  EXPECT_EQ(diagram->_stationViews->size(), 115u);
  ASSERT_TRUE(diagram->_busViews);
  // The diagram has one bus view per bus in the latest reply.
  EXPECT_EQ(diagram->_busViews->size(), container_->gBusData.size());

  // The departure times of the shown direction arrive from the work thread.
  awaitRequests(1);
  finishThreads();
  // The departure-time request asks for the shown direction, xl=118 and sxx=1.
  EXPECT_EQ(bus_.requestLines().back().find("xl=118&sxx=1") != std::string::npos, true);
  EXPECT_EQ(container_->_busTimes, departText(118, 1));
  EXPECT_TRUE(console_->contains("DBHandler:getDepartTime " + bus_.realtimeBase() + "/GetRunBusTime"));

  // Every five seconds another poll.
  advance(platform::Seconds(5));
  // One more poll five seconds after opening.
  EXPECT_EQ(busRequests().size(), 2u);
  EXPECT_TRUE(app_->writeSnapshot(snapshotPath("line-diagram.png")));
}

TEST_F(LineTabBarCtrlTest, TheRefreshSettingSetsThePeriodOfTheNextContainerOnly) {
  struct Case {
    std::optional<int64_t> busRefresh;
    double period;
  };
  // An earlier container left 7 seconds; only 1, 2 and 3 change it.
  const std::vector<Case> cases = {{1, 3.0}, {2, 5.0}, {3, 10.0}, {std::nullopt, 7.0}, {0, 7.0}, {4, 7.0}, {-1, 7.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE("busRefresh " + testing::PrintToString(c.busRefresh));
    // INTERVAL is reset each case so the previous case's period does not carry over.
    ConstData::setINTERVAL(7.0);
    auto& defaults = platform::UserDefaults::standard();
    if (c.busRefresh)
      defaults.setInteger("busRefresh", *c.busRefresh);
    else
      defaults.removeKey("busRefresh");
    console_->clear();
    openDirect(101, 0, "S42");
    ASSERT_TRUE(container_->_timer);
    EXPECT_EQ(container_->_timer->timeInterval().count(), c.period);
    char line[64];
    // The console line has one decimal place, for example "= 3.0" or "= 10.0".
    std::snprintf(line, sizeof line, "LineTabBarCtrl ConstData.INTERVAL = %.1f", c.period);
    EXPECT_TRUE(console_->contains(line)) << consoleText();
    // Going back stops this container before the next case opens a new one.
    ASSERT_TRUE(app_->goBack());
  }
}

TEST_F(LineTabBarCtrlTest, TicksComeEveryPeriodAndATickDuringARequestDoesNothing) {
  openDirect(118, 1);
  EXPECT_EQ(busRequests().size(), 1u);
  // The poll at opening did not restart the schedule, so the next tick comes a full period after
  // the open.
  advance(platform::Seconds(4.9));
  EXPECT_EQ(busRequests().size(), 1u) << "the first fire did not move the schedule";
  advance(platform::Seconds(0.1));
  EXPECT_EQ(busRequests().size(), 2u);
  // With the flag set, a tick sends no request.
  container_->_requestFlag = true;
  container_->timerFired();
  EXPECT_EQ(busRequests().size(), 2u);
  // Coming into view again clears the flag.
  nav_->pushViewController_animated(std::make_shared<platform::ui::ViewController>(), false);
  nav_->popViewControllerAnimated(false);
  EXPECT_FALSE(container_->_requestFlag);
  container_->timerFired();
  EXPECT_EQ(busRequests().size(), 3u);
}

TEST_F(LineTabBarCtrlTest, WithoutBusesTheOverlayCoversTheScreenUntilAReplyWithBusesOrTenSeconds) {
  bus_.setFault(Server::kBusesPath, busdata::Fault::EmptyBody);
  openDirect(118, 1);
  EXPECT_TRUE(container_->gBusData.empty());
  EXPECT_TRUE(overlayShown(kLoading));
  // After five seconds an empty reply has still brought no buses.
  advance(platform::Seconds(5));
  EXPECT_TRUE(overlayShown(kLoading)) << "an empty reply leaves it";
  bus_.clearFaults();
  advance(platform::Seconds(5));
  // The second poll, at ten seconds, brings buses.
  EXPECT_FALSE(container_->gBusData.empty());
  EXPECT_FALSE(overlayShown(kLoading)) << "the first reply with buses removes it";
  auto diagram = containerTab<LineTableViewCtrl>(0);
  settle();
  const size_t views = diagram->_busViews->size();
  ASSERT_GT(views, 0u);

  // An empty or failed reply after buses: no buses, the picture stays, no overlay.
  for (auto fault : {busdata::Fault::EmptyBody, busdata::Fault::MalformedJson, busdata::Fault::WrongShape}) {
    SCOPED_TRACE(std::string(busdata::faultName(fault)));
    bus_.setFault(Server::kBusesPath, fault);
    advance(platform::Seconds(5));
    settle();
    EXPECT_TRUE(container_->gBusData.empty());
    EXPECT_EQ(diagram->_busViews->size(), views);
    EXPECT_FALSE(overlayShown(kLoading));
  }
  // A refused connection also leaves gBusData empty.
  bus_.setRefused(busdata::Service::RealTime);
  advance(platform::Seconds(5));
  EXPECT_TRUE(container_->gBusData.empty());

  // Coming back into view without buses: the overlay again, over the tabs
  // (it takes their taps), for ten seconds from this showing.
  auto comeBack = [&] {
    nav_->pushViewController_animated(std::make_shared<platform::ui::ViewController>(), false);
    nav_->popViewControllerAnimated(false);
    settle();
  };
  comeBack();
  EXPECT_TRUE(overlayShown(kLoading));
  // The tap lands on the overlay itself, not on the tabs beneath it.
  EXPECT_EQ(app_->tap({160, 300}), container_->_waitHUD);
  advance(platform::Seconds(5));
  // Again five seconds later: the first showing's end leaves the second.
  comeBack();
  advance(platform::Seconds(9.9));
  EXPECT_TRUE(overlayShown(kLoading)) << "the earlier showing's ten seconds do not end this one";
  advance(platform::Seconds(0.1));
  // The second showing ends exactly ten seconds after it began.
  EXPECT_FALSE(overlayShown(kLoading));
  EXPECT_FALSE(container_->_waitHUD->superview()) << "removed from the container's view";
  bus_.setRefused(busdata::Service::RealTime, false);
}

TEST_F(LineTabBarCtrlTest, BackStopsThePollingOnceAndAPressDuringThePopIsIgnored) {
  openDirect(118, 1);
  auto back = container_->navigationItem()->leftBarButtonItem;
  // The second press comes during the pop and is ignored.
  back->press();
  back->press();
  EXPECT_EQ(nav_->viewControllers().size(), 1u) << "one pop";
  EXPECT_TRUE(container_->_backFlag);
  // Going back clears the buses and stops the timer, and in 20 seconds no further request is sent.
  EXPECT_TRUE(container_->gBusData.empty());
  EXPECT_FALSE(container_->_timer->isValid());
  advance(platform::Seconds(20));
  EXPECT_EQ(busRequests().size(), 1u);
}

TEST_F(LineTabBarCtrlTest, LeavingTheStackAnyOtherWayStopsThePollingTooButBeingCoveredDoesNot) {
  openDirect(118, 1);
  auto mask = container_->_maskView;
  // The mask view has to be shown to begin with, for the later check of its removal to mean
  // anything.
  ASSERT_TRUE(mask && mask->superview());
  // Covered by another screen (the map, the ride diagram): polling goes on.
  nav_->pushViewController_animated(std::make_shared<platform::ui::ViewController>(), false);
  advance(platform::Seconds(5));
  // Being covered is not leaving: the timer goes on and a second poll is sent.
  EXPECT_EQ(busRequests().size(), 2u);
  EXPECT_TRUE(container_->_timer->isValid());
  // Then back to the first screen at once (the container leaves without appearing).
  nav_->popToRootViewControllerAnimated(false);
  // The container was covered when popped, so it leaves without appearing again, and leaving alone
  // is enough to stop it.
  EXPECT_TRUE(container_->hasLeft());
  EXPECT_FALSE(container_->_timer->isValid());
  EXPECT_TRUE(container_->gBusData.empty());
  EXPECT_FALSE(mask->superview()) << "the chooser leaves the navigation controller's view";
  advance(platform::Seconds(20));
  EXPECT_EQ(busRequests().size(), 2u);

  // The platform's own back (a swipe): the same.
  openDirect(118, 1);
  const size_t before = busRequests().size();
  nav_->popViewControllerAnimated(true);
  std::weak_ptr<LineTabBarCtrl> gone = container_;
  // With the test's reference gone, the container is freed, so the timer does not keep it alive.
  container_.reset();
  EXPECT_TRUE(gone.expired()) << "nothing keeps the popped container";
  advance(platform::Seconds(20));
  EXPECT_EQ(busRequests().size(), before);
}

TEST_F(LineTabBarCtrlTest, OnlyTheDepartureTimesOfTheThreadStartedLastAreKept) {
  openDirect(118, 1);
  awaitRequests(1);
  finishThreads();
  EXPECT_EQ(container_->_busTimes, departText(118, 1));
  // The answer for direction 0 is held back; meanwhile the rider switches back.
  bus_.setFaultDelay(platform::Seconds(0.5));
  bus_.setFault(Server::kDepartPath, busdata::Fault::Delay);
  container_->XiaXingClick();
  // Waiting for the second request makes sure the delayed direction 0 request is on its way before
  // the switch back.
  awaitRequests(2);
  bus_.clearFaults();
  container_->ShangXingClick();
  // The third request, for direction 1, is not delayed, so its answer arrives before the delayed
  // one.
  awaitRequests(3);
  finishThreads();
  EXPECT_EQ(container_->_busTimes, departText(118, 1)) << "the late answer for direction 0 is dropped";
  std::vector<std::string> bodies;
  for (const auto& r : bus_.requests())
    if (r.path == Server::kDepartPath) bodies.push_back(r.body);
  // The requests go out in click order: direction 1 on opening, then 0, then 1.
  EXPECT_EQ(bodies, (std::vector<std::string>{"xl=118&sxx=1", "xl=118&sxx=0", "xl=118&sxx=1"}));
}

TEST_F(LineTabBarCtrlTest, AContainerWithoutALineOrWithoutStopsNeitherPollsNorBreaks) {
  // No line at all: no request, a bare title, tabs that show nothing.
  container_ = std::dynamic_pointer_cast<LineTabBarCtrl>(platform::ui::ScreenRegistry::make("LineTabBarCtrl"));
  pushOnPlainRoot(container_);
  // A container without a line makes no timer at all.
  EXPECT_FALSE(container_->_timer);
  EXPECT_EQ(container_->_titleLabel->text(), "（上下行）");
  // Every tab is selected in turn, and each must show an empty line without failing.
  for (int tab : {1, 2, 0}) {
    SCOPED_TRACE("tab " + std::to_string(tab));
    ASSERT_TRUE(app_->selectTab(tab));
    settle();
  }
  app_->tap({160, 300});
  advance(platform::Seconds(10));
  EXPECT_TRUE(busRequests().empty());
  nav_->popViewControllerAnimated(false);

  // A line code without stops: both directions empty, nothing to ask for.
  openDirect(99999, 0, "X1");
  EXPECT_TRUE(container_->_line0.stations.empty());
  // With no stops, the direction button gets no title.
  EXPECT_FALSE(container_->_buttonUp->titleForState(platform::ui::ControlState::Normal));
  advance(platform::Seconds(10));
  EXPECT_TRUE(busRequests().empty());
  for (int tab : {1, 2, 0}) {
    SCOPED_TRACE("tab " + std::to_string(tab));
    ASSERT_TRUE(app_->selectTab(tab));
    settle();
  }
  app_->tap({60, 120});
  EXPECT_TRUE(app_->writeSnapshot(snapshotPath("line-without-stops.png")));
}

TEST_F(LineTabBarCtrlTest, TheBusListOpensTheRideDiagramOfABusWhileTheContainerPollsOn) {
  openDirect(118, 1);
  ASSERT_TRUE(app_->selectTab(2));
  settle();
  auto buses = containerTab<lines::BusTableViewCtrl>(2);
  // A boarding stop far ahead of the first bus gives its row the button.
  container_->_onIndex = 100;
  // Reload and layout rebuild the cell so it reads the new _onIndex.
  buses->_tableResult->reloadData();
  app_->layout();
  auto cell = buses->_tableResult->cellForRowAtIndexPath({0, 0});
  ASSERT_TRUE(cell);
  auto button = std::dynamic_pointer_cast<platform::ui::Button>(cell->accessoryView());
  ASSERT_TRUE(button);
  EXPECT_EQ(button->currentTitle(), "我要坐");
  EXPECT_TRUE(app_->writeSnapshot(snapshotPath("line-buses.png")));
  // The button acts on touch-down, not on a full tap.
  app_->touchDown(*button);
  auto ride = std::dynamic_pointer_cast<lines::LineTableViewCtrl2>(app_->topViewController());
  ASSERT_TRUE(ride);
  EXPECT_EQ(ride->_busCode, container_->gBusData[0].busCode);
  ASSERT_TRUE(ride->_busLine);
  // The ride diagram gets direction 1's 115 stops together with the chosen boarding stop and no
  // alighting stop.
  EXPECT_EQ(ride->_busLine->stations.size(), 115u);
  EXPECT_EQ(ride->_onStationIdx, 100);
  EXPECT_EQ(ride->_offStationIdx, -1);
  EXPECT_TRUE(console_->contains("我要坐" + std::to_string(*container_->gBusData[0].busCode)));
  const size_t before = busRequests().size();
  advance(platform::Seconds(5));
  EXPECT_EQ(busRequests().size(), before + 2) << "the container polls under the ride diagram, which polls too";
}

}  // namespace
