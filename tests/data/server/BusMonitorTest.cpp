/*
 * Checks BusMonitor, which places the buses of a live-position reply along a line's stops and
 * fetches that reply and arrival texts from the query service. placeBuses parses the JSON reply,
 * maps each bus's passStation to a stop index (mirrored for direction 1) and sets leftDistance to
 * the fraction of the way from the passed stop to the next. It then sorts the buses along the
 * direction. getBusList posts a form and hands the body to placeBuses, and
 * getSumComeTime_lineCode_sxx_staId returns the reply text or nothing. The straight northward test
 * lines let positions and fractions be worked out by hand.
 */
#include "data/BusMonitor.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "AppTest.h"
#include "StubServer.h"

using data::BusBean;
using data::BusMonitor;
using data::LineBean;
using nlohmann::json;

namespace {
// A line of `n` stops one hundredth of a degree apart, northwards, with the
// distances the stops-of-a-line query gives them.
LineBean straightLine(int n, int64_t sxx = 0) {
  LineBean line;
  line.lineCode = 100;
  line.sxx = sxx;
  for (int i = 0; i < n; ++i) {
    data::StationBean s;
    s.stationId = i + 1;
    s.lat = 40.0 + 0.01 * i;
    s.lng = -74.0;
    // Each stop's distance is measured from the stop before it with getDistance itself, so the
    // test line uses the same figures placeBuses computes; the first stop gets 0.
    s.distance = i == 0 ? 0.0 : BusMonitor::getDistance(-74.0, 40.0 + 0.01 * (i - 1), -74.0, 40.0 + 0.01 * i);
    line.stations.push_back(s);
  }
  return line;
}

// lat and lon are sent as text, and passStation and lineCode as numbers. sxx is left out when
// absent, to test buses without a direction.
json bus(int64_t pass, std::optional<int64_t> sxx, double lat, int64_t code = 1) {
  json b = {
      {"passStation", pass}, {"busCode", code}, {"lat", std::to_string(lat)}, {"lon", "-74.0"}, {"lineCode", 100}};
  if (sxx) b["sxx"] = *sxx;
  return b;
}

std::vector<int64_t> stations(const std::vector<BusBean>& list) {
  std::vector<int64_t> k;
  for (const auto& b : list) k.push_back(*b.leftStation);
  return k;
}
}  // namespace

// One degree of latitude along a meridian measures 111319.3968 m on the default sphere and
// 111321.2817 m on Beijing54. A point measured against itself gives exactly zero.
TEST(BusMonitorDistance, MatchesTheReferenceFigures) {
  EXPECT_DOUBLE_EQ(BusMonitor::getDistance(0, 0, 0, 1), 111319.3968);
  EXPECT_DOUBLE_EQ(BusMonitor::getDistance(0, 0, 0, 1, BusMonitor::GaussSphere::Beijing54), 111321.2817);
  EXPECT_EQ(BusMonitor::getDistance(-74.1, 40.6, -74.1, 40.6), 0.0);
  EXPECT_EQ(BusMonitor::radius(BusMonitor::GaussSphere::Xian80), 6378140.0);
}

TEST(BusMonitorPlacement, DirectionZeroPairsAndSkips) {
  const auto line = straightLine(6);
  struct Case {
    int64_t pass;
    bool placed;
    int64_t k;
  };
  // With 6 stops in direction 0, passStation 0 and 1 both give stop 1, and 3 and 5 keep their
  // number. passStation 6 or 9 gives no bus.
  for (const auto& c :
       std::vector<Case>{{0, true, 1}, {1, true, 1}, {3, true, 3}, {5, true, 5}, {6, false, 0}, {9, false, 0}}) {
    SCOPED_TRACE("pass " + std::to_string(c.pass));
    auto list = BusMonitor::placeBuses(json::array({bus(c.pass, 0, 40.0)}).dump(), line);
    ASSERT_EQ(list.size(), c.placed ? 1u : 0u) << c.pass;
    if (c.placed) {
      EXPECT_EQ(*list[0].leftStation, c.k) << c.pass;
    }
  }
  // Passing the first stop of the line: progress 0 whatever the position.
  auto first = BusMonitor::placeBuses(json::array({bus(1, 0, 40.005)}).dump(), line);
  EXPECT_EQ(*first[0].leftDistance, 0.0);
}

TEST(BusMonitorPlacement, DirectionOneMirrorsTheIndices) {
  const auto line = straightLine(6, 1);
  struct Case {
    int64_t pass;
    bool placed;
    int64_t k;
  };
  // In direction 1 the indices mirror: passStation 0 and 1 give no bus, 2 and 6 keep their number
  // as leftStation, and 9 is held at 6.
  for (const auto& c : std::vector<Case>{{0, false, 0}, {1, false, 0}, {2, true, 2}, {6, true, 6}, {9, true, 6}}) {
    SCOPED_TRACE("pass " + std::to_string(c.pass));
    auto list = BusMonitor::placeBuses(json::array({bus(c.pass, 1, 40.0)}).dump(), line);
    ASSERT_EQ(list.size(), c.placed ? 1u : 0u) << c.pass;
    if (c.placed) {
      EXPECT_EQ(*list[0].leftStation, c.k) << c.pass;
    }
  }
  // k = n lies between stations[0] and stations[1]: the first stop, progress 0.
  auto last = BusMonitor::placeBuses(json::array({bus(6, 1, 40.005)}).dump(), line);
  EXPECT_EQ(*last[0].leftDistance, 0.0);
  // passStation 2 lies between stations[n-2] and stations[n-1]: halfway gives 0.5.
  auto two = BusMonitor::placeBuses(json::array({bus(2, 1, 40.045)}).dump(), line);
  EXPECT_NEAR(*two[0].leftDistance, 0.5, 1e-6);
}

TEST(BusMonitorPlacement, ProgressRunsFromPassedToNextStop) {
  const auto line = straightLine(6);
  // Stops lie 0.01 degrees apart, so stop 2 is at 40.01 and stop 3 at 40.02. A bus past stop 2 at
  // 40.02 is at the next stop (1.0), and at 40.015 it is halfway (0.5).
  auto atNext = BusMonitor::placeBuses(json::array({bus(2, 0, 40.02)}).dump(), line);
  EXPECT_EQ(*atNext[0].leftDistance, 1.0);
  auto halfway = BusMonitor::placeBuses(json::array({bus(2, 0, 40.015)}).dump(), line);
  EXPECT_NEAR(*halfway[0].leftDistance, 0.5, 1e-6);
}

TEST(BusMonitorPlacement, OrderAlongTheDirection) {
  const auto line = straightLine(8);
  // Direction 0 sorts by rising stop and keeps reply order for ties, so 51 stays before 52.
  // Direction 1 sorts by falling stop.
  auto zero = BusMonitor::placeBuses(
      json::array({bus(5, 0, 40.0, 51), bus(3, 0, 40.0), bus(5, 0, 40.0, 52), bus(1, 0, 40.0)}).dump(), line);
  EXPECT_EQ(stations(zero), (std::vector<int64_t>{1, 3, 5, 5}));
  EXPECT_EQ(*zero[2].busCode, 51) << "equal places keep reply order";
  EXPECT_EQ(*zero[3].busCode, 52);
  auto one = BusMonitor::placeBuses(json::array({bus(3, 1, 40.0), bus(5, 1, 40.0), bus(3, 1, 40.0)}).dump(), line);
  EXPECT_EQ(stations(one), (std::vector<int64_t>{5, 3, 3}));
  // Without a direction: mirrored indices, at the end of the list.
  auto mixed = BusMonitor::placeBuses(json::array({bus(3, std::nullopt, 40.0), bus(2, 0, 40.0)}).dump(), line);
  // The bus without sxx came first in the reply but ends up after the direction-0 bus.
  ASSERT_EQ(mixed.size(), 2u);
  EXPECT_EQ(*mixed[0].sxx, 0);
  EXPECT_FALSE(mixed[1].sxx);
  EXPECT_EQ(*mixed[1].leftStation, 3);
}

TEST(BusMonitorPlacement, BadRepliesGiveAnEmptyListOrSkipOnlyTheBadBus) {
  const auto line = straightLine(6);
  platform::ConsoleCapture console;
  // Of these five bodies, "", "not json" and "3" each print one parse error, while "[]" and "{}"
  // give an empty list silently.
  for (const char* body : {"[]", "{}", "", "not json", "3"}) {
    EXPECT_TRUE(BusMonitor::placeBuses(body, line).empty()) << body;
  }
  EXPECT_EQ(console.count("Error: json.exception.parse_error"), 3)
      << "only bodies that are not JSON arrays or objects print";

  console.clear();
  // Of the five entries only bus 9 is placed. The text entry and the entry with passStation sent
  // as text count as missing passStation (two lines). The entry with no lat or lon and the entry
  // with a numeric lat count as missing position (two lines).
  json reply =
      json::array({"a text", json{{"passStation", "2"}}, json{{"passStation", 2}, {"sxx", 0}}, bus(2, 0, 40.0, 9)});
  reply.push_back(json{{"passStation", 2}, {"sxx", 0}, {"lat", 40.0}, {"lon", "-74"}});
  auto list = BusMonitor::placeBuses(reply.dump(), line);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(*list[0].busCode, 9);
  EXPECT_EQ(console.count("getBusList: bus without passStation skipped"), 2);
  EXPECT_EQ(console.count("getBusList: bus without position skipped"), 2);
}

TEST(BusMonitorPlacement, ReadsFieldsAsTheServiceSendsThem) {
  const auto line = straightLine(6);
  // A lat sent as text with leading spaces and trailing letters still reads as 40.015. busCode
  // sent as text is not taken, and lineCode fills lineId.
  json b = {{"passStation", 2}, {"busCode", "77"}, {"lat", "  40.015xyz"},
            {"lon", "-74.0"},   {"sxx", 0},        {"lineCode", 100}};
  auto list = BusMonitor::placeBuses(json::array({b}).dump(), line);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_FALSE(list[0].busCode) << "a code sent as text is not an integer";
  EXPECT_DOUBLE_EQ(*list[0].lat, 40.015);
  EXPECT_EQ(*list[0].lineId, 100);
  EXPECT_FALSE(list[0].gid);
}

TEST(BusMonitorPlacement, TwoStopsAtOnePlaceGiveProgressZero) {
  auto line = straightLine(4);
  // Stops 2 and 3 are put on one point with zero distance between them. A bus past stop 2 at that
  // point must still get progress 0 over the zero-length span.
  line.stations[2].lat = line.stations[1].lat;
  line.stations[2].distance = 0.0;
  line.stations[1].distance = 5.0;  // not the first stop
  auto list = BusMonitor::placeBuses(json::array({bus(2, 0, *line.stations[1].lat)}).dump(), line);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(*list[0].leftDistance, 0.0);
}

class BusMonitorRequest : public testsupport::AppTest {
 protected:
  StubServer server_;
};

TEST_F(BusMonitorRequest, PostsTheFormAndPlacesTheReply) {
  server_.reply("/", json::array({bus(2, 0, 40.015)}).dump());
  // The form carries the line's code, its direction and the device id, and is POSTed to the given
  // URL.
  auto list = BusMonitor::getBusList(server_.url(), straightLine(6), "ABC-123");
  ASSERT_EQ(list.size(), 1u);
  auto seen = server_.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].body, "lineCode=100&sxx=0&IMEI=ABC-123");
}

TEST_F(BusMonitorRequest, FailedRequestsAreSilentAndEmpty) {
  // A dropped connection, a refused port and an empty URL each give an empty list and print
  // nothing.
  server_.reply("/", "", StubServer::Mode::Drop);
  EXPECT_TRUE(BusMonitor::getBusList(server_.url(), straightLine(6), "x").empty());
  EXPECT_TRUE(BusMonitor::getBusList("http://127.0.0.1:1", straightLine(6), "x").empty());
  EXPECT_TRUE(BusMonitor::getBusList("", straightLine(6), "x").empty());
  EXPECT_TRUE(console_->lines().empty());
}

TEST_F(BusMonitorRequest, ArrivalText) {
  server_.reply("/SumComeTime", "还有2站，约5分钟");
  // The arrival form uses the keys xl, sxx and zd for line, direction and stop.
  EXPECT_EQ(BusMonitor::getSumComeTime_lineCode_sxx_staId(server_.url("/SumComeTime"), 100, 1, 7), "还有2站，约5分钟");
  EXPECT_EQ(server_.requests().back().body, "xl=100&sxx=1&zd=7");

  struct Case {
    std::string body;
    StubServer::Mode mode;
    std::vector<std::string> lines;
  };
  // An empty reply gives nothing and prints nothing. A body that fails decoding and a dropped
  // connection each give nothing and print one line of their own.
  for (const auto& c :
       std::vector<Case>{{"", StubServer::Mode::Reply, {}},
                         {"\xc3\x28", StubServer::Mode::Reply, {"getSumComeTime data serialization failed!"}},
                         {"", StubServer::Mode::Drop, {"getSumComeTime http request failed!"}}}) {
    server_.reply("/SumComeTime", c.body, c.mode);
    console_->clear();
    EXPECT_FALSE(BusMonitor::getSumComeTime_lineCode_sxx_staId(server_.url("/SumComeTime"), 100, 1, 7));
    EXPECT_EQ(console_->lines(), c.lines);
  }
}

TEST_F(BusMonitorRequest, DeviceIdentifierIsStable) {
  // The id is 36 characters long, and a second call returns the same value.
  const auto id = BusMonitor::gen_uuid();
  EXPECT_EQ(id.size(), 36u);
  EXPECT_EQ(BusMonitor::gen_uuid(), id);
}
