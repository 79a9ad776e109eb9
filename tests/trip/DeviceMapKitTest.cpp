/*
 * Tests for DeviceMapKit, the MapService that answers from the device's own city data. SetUp loads
 * the Staten Island stop table, writes a place list in JSON, points the Config key `kPlaceListKey`
 * at it and installs the kit. Its network lists the stops first and the usable place-list entries
 * after them. Place search, reverse geocoding and transit routing all answer from that network.
 * Each route it plans must agree with TransferManager's station-mode search on lines, change
 * station, station count and direction.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "TripTest.h"
#include "platform/core/Config.h"
#include "platform/map/DeviceMapService.h"
#include "platform/map/TransitRouteSearch.h"
#include "trip/planner/DeviceMapKit.h"
#include "trip/planner/TransferManager.h"

using namespace platform::map;
using trip::CityTransitNetwork;
using trip::DeviceMapKit;
using trip::TransferManager;

namespace {

// Three Staten Island places away from the stops, as a city's place list names them.
const Coordinate2D kFerry{40.6437, -74.0736};
// The mall and Snug Harbor points equal their place-list entries below, so a route ending there
// ends at that place.
const Coordinate2D kMall{40.5826, -74.1680};
const Coordinate2D kSnugHarbor{40.6435, -74.1030};

class DeviceMapKitTest : public TripTest {
 protected:
  void SetUp() override {
    TripTest::SetUp();
    loadStatenIsland();
    const auto file = home_ / "places.json";
    // Three usable places follow by four that must be dropped: an empty name, a latitude of 95, no
    // coordinate and an entry that isn't an object.
    std::ofstream(file) << R"([
      {"name": "St. George Ferry Terminal", "lat": 40.6437, "lng": -74.0736, "address": "1 Bay St"},
      {"name": "Staten Island Mall", "lat": 40.5826, "lng": -74.1680},
      {"name": "Snug Harbor", "lat": 40.6435, "lng": -74.1030},
      {"name": "", "lat": 40.6, "lng": -74.1},
      {"name": "Nowhere", "lat": 95, "lng": -74.1},
      {"name": "No coordinate"},
      "not a place"
    ])";
    // The key is set before `install`, so the network built for the kit reads this file.
    platform::Config::instance().set(DeviceMapKit::kPlaceListKey, file.string());
    DeviceMapKit::install();
    kit_ = MapService::current();
  }
  void TearDown() override {
    MapService::install(nullptr);
    TripTest::TearDown();
  }
  // Builds a search between two coordinates under placeholder names and expects the kit to answer.
  TransitRouteAnswer route(Coordinate2D from, Coordinate2D to, int policy, const std::string& fromName = "A",
                           const std::string& toName = "B") {
    TransitRoutePlanOption o;
    o.transitPolicy = policy;
    o.city = "Staten Island";
    o.from = PlanNode{fromName, std::nullopt, from};
    o.to = PlanNode{toName, std::nullopt, to};
    return *kit_->transitRoute(o);
  }
  std::shared_ptr<MapService> kit_;
};

// Stops come first, in stop-table order, with the lines that stop there as address; the three
// usable places are the last three entries. The network stays the same object while nothing
// changes, and is built again when the place-list setting changes.
TEST_F(DeviceMapKitTest, PlacesAreTheStopsByNameAndSpotThenThePlaceList) {
  auto net = DeviceMapKit::currentNetwork();
  ASSERT_TRUE(net);
  const auto& places = net->places();
  const auto stops = std::count_if(places.begin(), places.end(), [](const CityPlace& p) { return p.isStop; });
  EXPECT_GE(stops, 1382) << "every stop name at least once";
  ASSERT_GE(places.size(), 3u);
  EXPECT_EQ(places[places.size() - 3].name, "St. George Ferry Terminal");
  EXPECT_EQ(places[places.size() - 3].address, "1 Bay St");
  EXPECT_EQ(places.back().name, "Snug Harbor") << "entries without a name or a coordinate in range are left out";
  EXPECT_EQ(places.front().name, "5 ST/AMAZON FULFILLMENT CENTER") << "in the order the stop table names them";
  EXPECT_EQ(places.front().address, "S40路;S90路") << "the lines that stop there";
  EXPECT_EQ(DeviceMapKit::currentNetwork(), net) << "kept while the stop table stays";

  // Another place list setting builds it again; an unreadable one gives the
  // stops only, with a line on the console.
  std::filesystem::create_directories(home_ / "a folder.json");
  std::ofstream(home_ / "object.json") << R"({"name": "Snug Harbor"})";
  struct Case {
    const char* name;
    const char* file;
  } cases[] = {{"a missing file", "missing.json"}, {"a folder", "a folder.json"}, {"not a list", "object.json"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    console_->clear();
    platform::Config::instance().set(DeviceMapKit::kPlaceListKey, (home_ / c.file).string());
    auto again = DeviceMapKit::currentNetwork();
    ASSERT_TRUE(again);
    EXPECT_NE(again, net);
    // The rebuilt network holds exactly the stops, so nothing from an unreadable list is added.
    EXPECT_EQ(again->places().size(), static_cast<size_t>(stops));
    EXPECT_TRUE(console_->contains(std::string("place list unreadable: ") + c.file));
    // Each case compares with the network built by the case before it, since the setting changes
    // every time.
    net = again;
  }
}

TEST_F(DeviceMapKitTest, PlaceSearchAndReverseGeocodingAnswerFromTheCity) {
  // The search ignores letter case and puts the exact name first; stops with the name in them
  // raise the total above one.
  auto found = kit_->poiSearch({"Staten Island", "snug harbor"});
  ASSERT_EQ(found->error, 0);
  EXPECT_EQ(found->result.poiInfoList->front().name, "Snug Harbor") << "the exact name first";
  EXPECT_GT(found->result.totalPoiNum, 1) << "stops named after it too";
  // A point a few metres from the ferry entry gives its place name; a point near the mall gives a
  // stop whose name holds STATEN ISLAND MALL.
  auto address = kit_->reverseGeoCode({Coordinate2D{40.64372, -74.07362}});
  EXPECT_EQ(address->result->address, "St. George Ferry Terminal");
  auto stop = kit_->reverseGeoCode({Coordinate2D{40.5840, -74.1650}});
  ASSERT_EQ(stop->error, 0);
  EXPECT_NE(stop->result->address->find("STATEN ISLAND MALL"), std::string::npos) << *stop->result->address;
  EXPECT_EQ(kit_->reverseGeoCode({Coordinate2D{40.40, -74.40}})->error, kSearchResultNotFound) << "in the sea";
}

// Every route between two places walks to a stop, rides the lines of a plan
// that the station-mode search gives between its first and last stop, with
// the number of stations that station mode counts, and walks on.
TEST_F(DeviceMapKitTest, RoutesBetweenTwoPlacesAgreeWithTheStationModeSearch) {
  TransferManager manager;
  // The test uses the capture groups as: 1 boarding stop, 2 line, 3 direction, 4 station count, 5
  // alighting stop.
  const std::regex busText("^在(.+)上车，乘坐(.+)（方向：(.+)），经过(\\d+)站，在(.+)下车$");
  int routes = 0, changes = 0;
  for (const auto& [from, to] : std::vector<std::pair<Coordinate2D, Coordinate2D>>{
           {kFerry, kMall}, {kMall, kSnugHarbor}, {kSnugHarbor, kFerry}}) {
    // Three policies for each of three pairs: nine searches.
    for (int policy : {3, 4, 5}) {
      SCOPED_TRACE("policy " + std::to_string(policy));
      auto answer = route(from, to, policy);
      ASSERT_EQ(answer.error, 0) << policy;
      ASSERT_TRUE(answer.result.routes && !answer.result.routes->empty());
      for (const auto& r : *answer.result.routes) {
        ++routes;
        const auto& steps = *r.steps;
        ASSERT_GE(steps.size(), 3u);
        EXPECT_EQ(steps.front().stepType, 2) << "walk first";
        EXPECT_EQ(steps.back().stepType, 2) << "walk last";
        EXPECT_EQ(steps.front().entrace, from);
        std::vector<std::smatch> rides;
        std::vector<std::string> texts;
        for (const auto& s : steps) {
          // Only type 0 steps are rides; their instructions must fit the pattern.
          if (s.stepType != 0) continue;
          texts.push_back(*s.instruction);
        }
        ASSERT_TRUE(texts.size() == 1 || texts.size() == 2);
        changes += texts.size() == 2;
        std::smatch first, last;
        ASSERT_TRUE(std::regex_match(texts.front(), first, busText)) << texts.front();
        ASSERT_TRUE(std::regex_match(texts.back(), last, busText)) << texts.back();
        bool agreed = false;
        // A station-mode plan agrees when its line titles equal the lines shown and, for a change,
        // its change station is the first ride's alighting stop; its first ride must then give the
        // shown station count and direction.
        for (const auto& plan : manager.searchTransfer(first[1], last[5])) {
          // Line names are compared through `lineTitle`, in the form the instructions show them.
          std::vector<std::string> lines = {CityTransitNetwork::lineTitle(plan.lineName.value_or(""))};
          if (!plan.passStation.empty()) {
            lines.push_back(CityTransitNetwork::lineTitle(plan.passStation[0].lineName.value_or("")));
            if (plan.zdname != first[5].str()) continue;
          }
          std::vector<std::string> shown = {first[2]};
          if (texts.size() == 2) shown.push_back(last[2]);
          if (lines != shown) continue;
          // The stations of each ride as station mode counts them.
          std::string terminal;
          // Counts the stations from boarding to alighting on the plan's line code and `sxx`, and
          // fills in the terminal that names the direction.
          const int64_t count = manager.countStations(first[1], first[5], *plan.lineCode, *plan.sxx, terminal);
          EXPECT_EQ(std::to_string(count), first[4].str()) << texts.front();
          EXPECT_EQ(terminal, first[3].str());
          agreed = true;
          break;
        }
        EXPECT_TRUE(agreed) << texts.front() << " / " << texts.back();
      }
    }
  }
  // Each of the nine searches gives at least one route, so more than 9 means at least one search
  // gave several.
  EXPECT_GT(routes, 9);
  EXPECT_GT(changes, 0) << "some routes change once";
}

// An end given by name alone is matched without letter case: several matches give suggestions,
// exactly one match is routed to, and no match is not found.
TEST_F(DeviceMapKitTest, AnEndByNameAloneIsLookedUpOrSuggested) {
  TransitRoutePlanOption o;
  o.city = "Staten Island";
  o.from.name = "St. George Ferry Terminal";
  o.to.name = "island mall";  // no place of that name: the place and the stops named after the mall
  auto answer = *kit_->transitRoute(o);
  ASSERT_EQ(answer.error, kSearchAmbiguousRouteAddress);
  EXPECT_FALSE(answer.result.suggestAddrResult.startPoiList) << "the ferry terminal is one place";
  ASSERT_TRUE(answer.result.suggestAddrResult.endPoiList);
  const auto& ends = *answer.result.suggestAddrResult.endPoiList;
  EXPECT_GT(ends.size(), 1u);
  EXPECT_TRUE(std::any_of(ends.begin(), ends.end(), [](const PoiInfo& p) { return p.name == "Staten Island Mall"; }));
  for (const auto& p : ends) {
    std::string name = *p.name;
    // Upper-cased so each suggestion can be checked for the mall's name in any letter case.
    for (auto& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_NE(name.find("ISLAND MALL"), std::string::npos) << *p.name;
  }

  o.to.name = "staten island mall";  // one place of exactly that name (letters in either case)
  answer = *kit_->transitRoute(o);
  ASSERT_EQ(answer.error, 0);
  EXPECT_EQ(answer.result.routes->front().terminal.location, kMall);

  o.to.name = "no such place";
  EXPECT_EQ(kit_->transitRoute(o)->error, kSearchResultNotFound);

  o.to.name = "Snug Harbor";
  answer = *kit_->transitRoute(o);
  ASSERT_EQ(answer.error, 0);
  EXPECT_EQ(answer.result.routes->front().terminal.location, kSnugHarbor);
}

}  // namespace
