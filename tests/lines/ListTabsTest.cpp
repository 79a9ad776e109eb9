#include <gtest/gtest.h>

#include "LineDetailTest.h"
#include "platform/core/Thread.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using busdata::Server;
using lines::BusTableViewCtrl;
using lines::StationTableViewCtrl;

namespace {

class ListTabsTest : public LineDetailTest {
 protected:
  std::shared_ptr<StationTableViewCtrl> stations() { return containerTab<StationTableViewCtrl>(1); }
  std::shared_ptr<BusTableViewCtrl> buses() { return containerTab<BusTableViewCtrl>(2); }
  // The texts of the labels of a row, in drawing order.
  static std::vector<std::string> rowTexts(platform::ui::TableViewCell& cell) {
    std::vector<std::string> out;
    if (!cell.backgroundView()) return out;
    for (const auto& v : cell.backgroundView()->subviews())
      if (auto l = std::dynamic_pointer_cast<platform::ui::Label>(v); l && !l->text().empty()) out.push_back(l->text());
    return out;
  }
  static bool hasImage(platform::ui::TableViewCell& cell, const std::shared_ptr<platform::Image>& image) {
    for (const auto& v : cell.backgroundView()->subviews())
      if (auto i = std::dynamic_pointer_cast<platform::ui::ImageView>(v); i && i->image() == image) return true;
    return false;
  }
  std::shared_ptr<platform::ui::TableViewCell> stationRow(int r) {
    auto& table = *stations()->_tableResult;
    return table.dataSource().lock()->tableView_cellForRowAtIndexPath(table, {0, r});
  }
};

TEST_F(ListTabsTest, TheStationListCountsTheBusesComingToEachStop) {
  openSynthetic(12, 12, 1);
  auto s = stations();
  EXPECT_EQ(s->_tableResult->style(), platform::ui::TableViewStyle::Grouped);
  EXPECT_EQ(s->_tableResult->frame(), platform::Rect(0, 64, 320, 568 - 64 - 49));
  EXPECT_EQ(s->_tableResult->numberOfRowsInSection(0), 12);
  struct Case {
    int64_t sxx;
    std::vector<data::BusBean> buses;
    std::vector<int> counts;  // per row
  };
  const std::vector<Case> cases = {
      {0, {bus(1, 0, 1), bus(2, 0, 1), bus(3, 0, 5)}, {2, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}},
      // Direction 1: k = 11 comes to row 2, k = 12 to row 1; both count in row 0.
      {1, {bus(1, 1, 11), bus(2, 1, 12)}, {2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      // Numbers that match no row count nowhere (but k >= n - 1 in row 0 of direction 1).
      {0, {bus(1, 0, 0), bus(2, 0, 12), bus(3, 0, 40)}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {1, {bus(1, 1, 13)}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      // The last row counts, turns green, but never shows the coming mark.
      {0, {bus(1, 0, 11)}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("sxx " + std::to_string(c.sxx));
    s->_busLine = syntheticLine(12, c.sxx);
    poll(c.buses);
    for (int r = 0; r < 12; ++r) {
      EXPECT_EQ(s->busCount(static_cast<size_t>(r)), c.counts[static_cast<size_t>(r)]) << "row " << r;
      auto cell = stationRow(r);
      const auto texts = rowTexts(*cell);
      ASSERT_EQ(texts.size(), 2u);
      EXPECT_EQ(texts[1], std::to_string(c.counts[r]) + (r == 0 ? "辆车已经发车" : "辆车即将到站"));
      EXPECT_EQ(hasImage(*cell, s->_comingIcon), c.counts[r] > 0 && r != 11) << "row " << r;
    }
  }
  // Rows 0, the middle and the last carry their own stop marks.
  EXPECT_TRUE(hasImage(*stationRow(0), s->_stationBegin));
  EXPECT_TRUE(hasImage(*stationRow(5), s->_stationIcon));
  EXPECT_TRUE(hasImage(*stationRow(5), s->_stationLine));
  EXPECT_TRUE(hasImage(*stationRow(11), s->_stationEnd));
}

TEST_F(ListTabsTest, TheStationListsHeaderTapsAndOneArrivalRequestAtATime) {
  openDirect(118, 1);
  awaitRequests(1);
  runUntil([] { return platform::Thread::running() == 0; });
  settle();
  ASSERT_TRUE(app_->selectTab(1));
  settle();
  auto s = stations();
  EXPECT_EQ(s->_busTimes, container_->_busTimes);
  EXPECT_TRUE(app_->showsText("首末班发车时间：" + container_->_busTimes.value_or("")));
  EXPECT_EQ(s->_tableResult->numberOfRowsInSection(0), 115);
  EXPECT_TRUE(app_->writeSnapshot(snapshotPath("line-stations.png")));

  // Two quick taps: one request, for the first stop tapped; the second only recorded.
  ASSERT_TRUE(app_->tapRow(*s->_tableResult, {0, 3}));
  ASSERT_TRUE(app_->tapRow(*s->_tableResult, {0, 5}));
  EXPECT_TRUE(console_->contains("站点id=3"));
  EXPECT_TRUE(console_->contains("站点id=5"));
  EXPECT_EQ(s->_selSta->stationId, container_->_line1.stations[5].stationId);
  awaitRequests(1, 1);
  runUntil([&] {
    settle();
    return !s->_threadFlg;
  });
  EXPECT_EQ(bus_.count(Server::kArrivalPath), 1);
  const auto zd = *container_->_line1.stations[3].stationId;
  const std::string body = "xl=118&sxx=1&zd=" + std::to_string(zd);
  EXPECT_EQ(bus_.requests().back().body, body);
  const std::string text = bus_.server().arrivalReply(body);
  EXPECT_FALSE(text.empty());
  // The answer shows over the list for two seconds and takes the taps meanwhile.
  EXPECT_TRUE(overlayShown(text));
  EXPECT_TRUE(app_->writeSnapshot(snapshotPath("line-stations-arrival.png")));
  EXPECT_FALSE(app_->tapRow(*s->_tableResult, {0, 4}));
  advance(platform::Seconds(1.9));
  EXPECT_TRUE(overlayShown(text));
  advance(platform::Seconds(0.1));
  EXPECT_FALSE(overlayShown(text));
  // Idle again: the next tap asks again; a failed request shows nothing.
  bus_.setFault(Server::kArrivalPath, busdata::Fault::EmptyBody);
  ASSERT_TRUE(app_->tapRow(*s->_tableResult, {0, 4}));
  runUntil([&] {
    settle();
    return !s->_threadFlg;
  });
  EXPECT_EQ(bus_.count(Server::kArrivalPath), 2);
  EXPECT_TRUE(platform::ui::Presentation::shared().visibleOverlays().empty());
}

TEST_F(ListTabsTest, BusRowsTellTheStopPassedAndTheWayToTheTerminalOrTheMarkedStop) {
  openSynthetic(10, 10, 2);
  auto b = buses();
  // The made-up stops lie on one meridian (74.10 W), 0.0009 degrees of
  // latitude apart, and each bus stands at the stop it passed. On a meridian
  // the great-circle distance is the radius times the difference of latitude:
  // 6378137 m * 0.0009 * 3.14159 / 180 = 100.187 m a stop (pi as 3.14159, as
  // the servers take it), so whole metres: 1 stop 100, 2 stops 200, 6 stops
  // 601, 7 stops 701, 10 stops 1001.9 (1 km).
  struct Case {
    const char* name;
    int64_t onIndex, offIndex;
    data::BusBean bus;
    std::string stop, target, figures;
    bool button;
  };
  auto check = [&](const std::vector<Case>& cases) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      container_->_onIndex = c.onIndex;
      container_->_offIndex = c.offIndex;
      const auto r = b->rowText(c.bus);
      EXPECT_EQ(r.stop, c.stop);
      EXPECT_EQ(r.target, c.target);
      EXPECT_EQ(r.figures, c.figures);
      EXPECT_EQ(r.button, c.button);
    }
  };
  check({
      {"no mark: the terminal", -1, -1, bus(1, 0, 3), "站3", "距离站10(终点站）还有", "7站,701米", false},
      {"boarding on the next stop", 3, -1, bus(1, 0, 3), "站3", "距离站4(上车）还有", "1站,100米", true},
      {"boarding two stops ahead", 4, -1, bus(1, 0, 3), "站3", "距离站5(上车）还有", "2站,200米", true},
      {"boarding on the passed stop", 2, -1, bus(1, 0, 3), "站3", "距离站10(终点站）还有", "7站,701米", false},
      // Both marked: the alighting stop counts; once it is passed, the terminal.
      {"both marked", 6, 8, bus(1, 0, 3), "站3", "距离站9(下车）还有", "6站,601米", true},
      {"alighting stop passed", 6, 8, bus(1, 0, 9), "站9", "距离站10(终点站）还有", "1站,100米", false},
      // Marks outside the stops give the terminal text, never a crash.
      {"marks outside the stops", -7, 40, bus(1, 0, 3), "站3", "距离站10(终点站）还有", "7站,701米", false},
      // A bus outside the stops counts from the nearest end: before the
      // first stop as at the first, past the last as at the terminal.
      {"a bus before the first stop", -7, 40, bus(1, 0, 0), "", "距离站10(终点站）还有", "9站,1公里", false},
      {"a bus far before the first stop", -7, 40, bus(1, 0, -5), "", "距离站10(终点站）还有", "9站,1公里", false},
      {"a bus at the terminal", -7, 40, bus(1, 0, 10), "站10", "距离站10(终点站）还有", "0站,0米", false},
      {"a bus past the last stop", -7, 40, bus(1, 0, 11), "", "距离站10(终点站）还有", "0站,100米", false},
      {"a bus past the last stop, marks set", 3, 8, bus(1, 0, 11), "", "距离站10(终点站）还有", "0站,100米", false},
      // A bus of no direction: zero stops and metres.
      {"a bus of no direction", -7, 40, bus(1, 7, 3), "站3", "距离站10(终点站）还有", "0站,0米", false},
  });
  container_->_onIndex = -7;
  container_->_offIndex = 40;
  EXPECT_EQ(b->rowText(bus(1, 0, 11)).stop, "") << "a bus past the last stop passed none of them";

  // Direction 1 shown: the passed stop counts from the other end (stop 3 is
  // the eighth of ten), and the terminal is stop 1.
  container_->_offIndex = -1;
  container_->ShangXingClick();
  b->_selectLine = container_->_selectLine;
  b->_busLine = container_->_line1;
  ASSERT_EQ(container_->_line1.stations[7].stationName, "站3");
  check({
      {"direction 1, no mark", -7, -1, bus(1, 1, 3), "站3", "距离站1(终点站）还有", "2站,200米", false},
      {"direction 1, boarding on the next stop", 8, -1, bus(1, 1, 3), "站3", "距离站2(上车）还有", "1站,100米", true},
      {"direction 1, boarding on the passed stop", 7, -1, bus(1, 1, 3), "站3", "距离站1(终点站）还有", "2站,200米",
       false},
      {"direction 1, the first stop passed", -7, -1, bus(1, 1, 10), "站10", "距离站1(终点站）还有", "9站,901米", false},
      {"direction 1, past the terminal", -7, -1, bus(1, 1, 0), "", "距离站1(终点站）还有", "0站,100米", false},
      {"direction 1, past the terminal, marks set", 8, 9, bus(1, 1, 0), "", "距离站1(终点站）还有", "0站,100米", false},
      {"direction 1, before the first stop", -7, -1, bus(1, 1, 11), "", "距离站1(终点站）还有", "9站,1公里", false},
  });
}

TEST_F(ListTabsTest, DistancesShowInMetresBelowOneKilometreAndInWholeKilometresFrom) {
  EXPECT_EQ(BusTableViewCtrl::figuresText(3, 999.99), "3站,999米");
  EXPECT_EQ(BusTableViewCtrl::figuresText(3, 1000), "3站,1公里");
  EXPECT_EQ(BusTableViewCtrl::figuresText(0, 2999.9), "0站,2公里");
  EXPECT_EQ(BusTableViewCtrl::figuresText(12, 0), "12站,0米");
}

TEST_F(ListTabsTest, BusRowsFollowThePollAndAReusedRowLosesItsButton) {
  openSynthetic(10, 10, 2);
  auto b = buses();
  auto& table = *b->_tableResult;
  EXPECT_EQ(table.numberOfRowsInSection(0), 0);
  container_->_onIndex = 5;
  // The third bus is reported past the line's last stop.
  poll({bus(301, 0, 2), bus(302, 0, 8), bus(305, 0, 11)});
  ASSERT_EQ(table.numberOfRowsInSection(0), 3);
  EXPECT_EQ(rowTexts(*table.cellForRowAtIndexPath({0, 2})).back(), "0站,100米");
  auto first = table.cellForRowAtIndexPath({0, 0});
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->accessoryView()) << "stop 5 lies ahead of the first bus";
  EXPECT_FALSE(table.cellForRowAtIndexPath({0, 1})->accessoryView());
  const auto texts = rowTexts(*first);
  EXPECT_EQ(texts.front(), "301");
  // The six-digit codes of the city's buses are read whole under the picture.
  auto code = std::dynamic_pointer_cast<platform::ui::Label>(first->backgroundView()->subviews().at(1));
  ASSERT_TRUE(code);
  code->setText("118527");
  EXPECT_GE(code->frame().width(), code->sizeThatFits({1000, 16}).width);
  EXPECT_EQ(texts.at(1), "车辆目前位置");
  EXPECT_TRUE(app_->writeSnapshot(snapshotPath("line-buses-synthetic.png")));
  // The same cells again, now for buses without the mark ahead.
  poll({bus(303, 0, 9), bus(304, 0, 9)});
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(table.cellForRowAtIndexPath({0, i})->accessoryView());
  // A row asked for past the end of the buses is empty.
  auto stale = table.dataSource().lock()->tableView_cellForRowAtIndexPath(table, {0, 5});
  EXPECT_TRUE(stale->backgroundView()->subviews().empty());
  container_->gBusData.clear();
  stale = table.dataSource().lock()->tableView_cellForRowAtIndexPath(table, {0, 0});
  EXPECT_TRUE(stale->backgroundView()->subviews().empty());
}

}  // namespace
