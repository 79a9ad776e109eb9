#include "BusSimulator.h"

#include "AppTest.h"
#include "SmallNetwork.h"

namespace {

using busdata::BusSimulator;
using busdata::TransitData;

class BusSimulatorTest : public testsupport::AppTest {
 protected:
  SmallNetwork net_;
  TransitData data_ = TransitData::load(net_.stops, net_.schedule);
  BusSimulator sim_{data_};
};

TEST_F(BusSimulatorTest, PlacesEachRunningTripBetweenItsStops) {
  struct Case {
    double t;
    int64_t sxx;
    size_t count;
    int64_t passStation;
    size_t travelIndex;
    double progress;
    double lat;
  };
  const Case cases[] = {
      {28800, 0, 1, 1, 0, 0.0, 40.5},   // at its first stop on departure
      {28850, 0, 1, 1, 0, 0.5, 40.55},  // half way from A to B
      {29000, 0, 1, 2, 1, 0.5, 40.7},   // half way from B to C
      {29000, 1, 1, 2, 1, 0.5, 40.55},  // direction 1: half way from B to A
      {28850, 1, 1, 3, 0, 0.5, 40.7},   // direction 1 starts at C, the highest stop order
      {29100, 0, 0, 0, 0, 0, 0},        // arrived at the last stop: off the road
      {28799, 0, 0, 0, 0, 0, 0},        // not yet left
      {60, 0, 1, 2, 1, 0.3, 40.66},     // 23:58:20 trip, past midnight
      {120, 0, 2, 0, 0, 0, 0},          // and the 24:01:40 trip as well
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("t=" + std::to_string(c.t) + " sxx=" + std::to_string(c.sxx));
    const auto buses = sim_.positions(1, c.sxx, c.t);
    ASSERT_EQ(buses.size(), c.count);
    if (c.count != 1) continue;
    EXPECT_EQ(buses[0].passStation, c.passStation);
    EXPECT_EQ(buses[0].travelIndex, c.travelIndex);
    EXPECT_NEAR(buses[0].progress, c.progress, 1e-9);
    EXPECT_NEAR(buses[0].lat, c.lat, 1e-9);
    EXPECT_NEAR(buses[0].lon, -74.0, 1e-9);
  }
}

TEST_F(BusSimulatorTest, BusCodesAreStablePerTrip) {
  const auto a = sim_.positions(1, 0, 28850);
  const auto b = sim_.positions(1, 0, 29000);
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(a[0].busCode, b[0].busCode);
  EXPECT_NE(a[0].busCode, sim_.positions(1, 1, 28850)[0].busCode);
}

TEST_F(BusSimulatorTest, UnknownLinesHaveNoBuses) {
  EXPECT_TRUE(sim_.positions(2, 0, 28850).empty());
  EXPECT_TRUE(sim_.positions(1, 2, 28850).empty());
}

TEST_F(BusSimulatorTest, DepartureTextGivesFirstAndLastDeparture) {
  EXPECT_EQ(sim_.departText(1, 0), "08:00-00:01");
  EXPECT_EQ(sim_.departText(1, 1), "08:00-08:00");
  EXPECT_EQ(sim_.departText(3, 0), std::nullopt);
}

TEST_F(BusSimulatorTest, ClockTextWrapsIntoOneDay) {
  EXPECT_EQ(BusSimulator::clockText(0), "00:00");
  EXPECT_EQ(BusSimulator::clockText(5 * 3600 + 30 * 60 + 59), "05:30");
  EXPECT_EQ(BusSimulator::clockText(86400 + 600), "00:10");
}

TEST_F(BusSimulatorTest, ArrivalTextTellsOfTheNextBus) {
  struct Case {
    double t;
    int64_t sxx, zd;
    const char* text;
  };
  const Case cases[] = {
      // Bus half way from A to B: B is one stop and 50 s away, C two stops and 250 s.
      {28850, 0, 2, "最近一辆车距本站还有1站，即将到站"},
      {28850, 0, 3, "最近一辆车距本站还有2站，约5分钟到达"},
      // A has been passed: the next trip leaves at 23:58.
      {28850, 0, 1, "下一班车23:58从始发站发车，约958分钟后到达本站"},
      {7 * 3600, 1, 1, "下一班车08:00从始发站发车，约65分钟后到达本站"},
      {9 * 3600, 1, 3, "今日已无开往本站的车辆"},
      // Just after midnight the 24:01:40 trip is the next one, before 08:00.
      {30, 0, 1, "下一班车00:01从始发站发车，约2分钟后到达本站"},
      {28850, 0, 9, "暂无本站到站信息"},
      {28850, 5, 1, "暂无本站到站信息"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("t=" + std::to_string(c.t) + " zd=" + std::to_string(c.zd));
    EXPECT_EQ(sim_.arrivalText(1, c.sxx, c.zd, c.t), c.text) << "t=" << c.t << " zd=" << c.zd;
  }
}

}  // namespace
