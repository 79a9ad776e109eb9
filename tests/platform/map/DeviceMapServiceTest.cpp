/*
 * Tests DeviceMapService against SmallCity, a hand-built transit network with a fixed place list
 * and a table of journeys keyed by boarding and alighting stop names. The fixture passes the city
 * to the service through a factory lambda and calls the service's place search, reverse geocoding
 * and transit routing directly. Those calls return optional answers, and the helpers dereference
 * them without waiting. The route helper fills a plan option with a fixed city and a policy. The
 * lines and names helpers flatten answers into strings so that whole results compare in one
 * assertion. The last test gives the service a factory that returns no network.
 */
#include <gtest/gtest.h>

#include <map>

#include "AppTest.h"
#include "platform/map/DeviceMapService.h"
#include "platform/map/MapGeometry.h"

using namespace platform::map;

namespace {

// A small city: stops A, B, C, D along a north-south street, E just south
// of the park, and a place list (the park, the museum by D, two places both
// named "Twin", "Twin Pines"); journeys by hand.
class SmallCity : public TransitNetwork {
 public:
  SmallCity() {
    // Each place has a name, a text that the place search returns as its address ("Art" for the
    // museum), a coordinate, and a flag that is true for the five stops only. The three "Twin"
    // entries test duplicate names and a name that contains another name.
    places_ = {{"A ST", "L1路;L2路", A, true},
               {"B ST", "L1路", B, true},
               {"C ST", "L1路", C, true},
               {"D ST", "L1路;L3路", D, true},
               {"E ST", "L4路", E, true},
               {"Park", "", park, false},
               {"Museum", "Art", museum, false},
               {"Twin", "", {40.70, -74.00}, false},
               {"Twin", "", {40.50, -74.20}, false},
               {"Twin Pines", "", {40.71, -74.00}, false}};
    // The direction of a ride is the name of its last stop, so every stop list passed in must be
    // non-empty.
    auto ride = [](const std::string& line, std::vector<RideStop> stops) {
      return TransitRide{line, stops.back().name, std::move(stops)};
    };
    const RideStop a{"A ST", A}, b{"B ST", B}, c{"C ST", C}, d{"D ST", D}, e{"E ST", E};
    // There are two journeys from A to D: L1 straight through, or L2 to B and then L3 from B,
    // which is a change at a single stop.
    journeys_[{"A ST", "D ST"}] = {TransitJourney{{ride("L1路", {a, b, c, d})}},
                                   TransitJourney{{ride("L2路", {a, b}), ride("L3路", {b, c, d})}}};
    // L5 takes a detour east through X: the slowest of the three.
    const RideStop x{"X ST", {40.6150, -74.0900}};
    // There are two journeys from E to D: L4 to B and then L5 through X, or L1 through A, B and C.
    journeys_[{"E ST", "D ST"}] = {TransitJourney{{ride("L4路", {e, b}), ride("L5路", {b, x, c, d})}},
                                   TransitJourney{{ride("L1路", {e, a, b, c, d})}}};
  }
  const std::vector<CityPlace>& places() const override { return places_; }
  // Each call increments asked. The function returns a copy of the journeys stored for the exact
  // ordered pair, or an empty list for any pair not in the table. No reverse pairs are stored, so
  // D to E finds nothing.
  std::vector<TransitJourney> journeys(const std::string& board, const std::string& alight) const override {
    ++asked;
    auto it = journeys_.find({board, alight});
    return it == journeys_.end() ? std::vector<TransitJourney>{} : it->second;
  }

  static constexpr Coordinate2D park{40.6000, -74.1000};
  // 0.0009 degrees of latitude is about 100 m, and E's offset of 0.00027 degrees is about 30 m.
  // These distances appear in the walking instructions the routing test expects.
  static constexpr Coordinate2D A{40.6009, -74.1000};   // 100 m north of the park
  static constexpr Coordinate2D E{40.59973, -74.1000};  // 30 m south of it
  // B, C and D each lie 0.01 degrees of latitude (about 1.1 km) further north than the last, on
  // the park's longitude.
  static constexpr Coordinate2D B{40.6100, -74.1000};
  static constexpr Coordinate2D C{40.6200, -74.1000};
  static constexpr Coordinate2D D{40.6300, -74.1000};
  static constexpr Coordinate2D museum{40.6300, -74.1012};  // 100 m west of D
  // This is mutable so that the const journeys() can count calls.
  mutable int asked = 0;

 private:
  std::vector<CityPlace> places_;
  std::map<std::pair<std::string, std::string>, std::vector<TransitJourney>> journeys_;
};

class DeviceMapServiceTest : public testsupport::AppTest {
 protected:
  // city_ is declared before kit_, so it already exists when kit_'s lambda is built. The lambda
  // reads city_ through this each time the service calls it.
  std::shared_ptr<SmallCity> city_ = std::make_shared<SmallCity>();
  DeviceMapService kit_{[this] { return city_; }};

  static PlanNode node(std::optional<std::string> name, std::optional<Coordinate2D> pt = std::nullopt) {
    PlanNode n;
    n.name = std::move(name);
    n.pt = pt;
    return n;
  }
  // The answer is dereferenced unchecked, so every caller relies on transitRoute answering at
  // once.
  TransitRouteAnswer route(PlanNode from, PlanNode to, int policy = 3) {
    TransitRoutePlanOption o;
    o.transitPolicy = policy;
    o.city = "Staten Island";
    o.from = std::move(from);
    o.to = std::move(to);
    return *kit_.transitRoute(o);
  }
  static std::vector<std::string> lines(const TransitRouteLine& r) {
    std::vector<std::string> out;
    // A step whose stepType is 0 becomes its vehicle title, and any other step becomes "walk". A
    // route therefore reads like {"walk", "L1路", "walk"}.
    for (const auto& s : *r.steps) out.push_back(s.stepType == 0 ? *s.vehicleInfo->title : "walk");
    return out;
  }
  // An absent list yields an empty vector, and a place without a name yields "?".
  static std::vector<std::string> names(const std::optional<std::vector<PoiInfo>>& list) {
    std::vector<std::string> out;
    if (list)
      for (const auto& p : *list) out.push_back(p.name.value_or("?"));
    return out;
  }
};

// The matches expected here ignore case ("a st" finds "A ST") and accept any substring ("in" finds
// all three Twin places). Pages are zero-based and capacity items long. For example, "st" with
// capacity 2 gives stops 3–4 on page 1 and stop 5 on page 2. totalPoiNum counts every match, not
// just one page.
TEST_F(DeviceMapServiceTest, PlaceSearchFindsNamesHoldingTheKeywordBestFirstPageByPage) {
  struct Case {
    std::string keyword;
    int page, capacity;
    std::vector<std::string> expected;
    int total;
  };
  const std::vector<Case> cases = {
      {"a st", 0, 10, {"A ST"}, 1},
      {"ST", 0, 10, {"A ST", "B ST", "C ST", "D ST", "E ST"}, 5},
      {"st", 1, 2, {"C ST", "D ST"}, 5},
      {"st", 2, 2, {"E ST"}, 5},
      {"twin", 0, 10, {"Twin", "Twin", "Twin Pines"}, 3},
      {"in", 0, 10, {"Twin", "Twin", "Twin Pines"}, 3},
      {"pines", 0, 10, {"Twin Pines"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keyword + " page " + std::to_string(c.page));
    auto answer = kit_.poiSearch({"Staten Island", c.keyword, c.page, c.capacity});
    ASSERT_TRUE(answer) << c.keyword;
    EXPECT_EQ(answer->error, 0) << c.keyword;
    EXPECT_EQ(names(answer->result.poiInfoList), c.expected) << c.keyword << " page " << c.page;
    EXPECT_EQ(answer->result.totalPoiNum, c.total) << c.keyword;
  }
  // Only city and keyword are given, so page and capacity take their defaults. "museum" is matched
  // case-insensitively against "Museum".
  auto museum = kit_.poiSearch({"Staten Island", "museum"});
  EXPECT_EQ(museum->result.poiInfoList->at(0).address, "Art");
  EXPECT_EQ(museum->result.poiInfoList->at(0).pt, SmallCity::museum);
  EXPECT_EQ(kit_.poiSearch({"Staten Island", "ferry"})->error, kSearchResultNotFound);
}

TEST_F(DeviceMapServiceTest, ReverseGeocodingNamesTheNearestPlaceWithItsOwnCoordinate) {
  // This point is about 1 m north of the park. The park is closer than E (about 29 m) or A (about
  // 99 m).
  auto near = kit_.reverseGeoCode({Coordinate2D{40.60001, -74.1000}});
  ASSERT_TRUE(near && near->result);
  EXPECT_EQ(near->error, 0);
  EXPECT_EQ(near->result->address, "Park");
  EXPECT_EQ(near->result->location, SmallCity::park) << "the place's coordinate, not the one asked";
  // This point is about 11 m from C, and B and D are over 1 km away.
  auto stop = kit_.reverseGeoCode({Coordinate2D{40.6199, -74.1001}});
  EXPECT_EQ(stop->result->address, "C ST");
  auto far = kit_.reverseGeoCode({Coordinate2D{40.6150, -74.1200}});  // 1.7 km from everything
  EXPECT_EQ(far->error, kSearchResultNotFound);
  EXPECT_FALSE(far->result);
}

TEST_F(DeviceMapServiceTest, RoutesWalkToNearbyStopsRideAndWalkOnRankedByThePolicy) {
  // The park is 30 m from E and 100 m from A, and the museum is 100 m from D. Routes can therefore
  // start by walking to either E or A, and each ends with a 100 m walk.
  const auto from = node("Park", SmallCity::park);
  const auto to = node("Museum", SmallCity::museum);
  auto time = route(from, to, 3);
  ASSERT_EQ(time.error, 0);
  ASSERT_TRUE(time.result.routes);
  std::vector<std::vector<std::string>> got;
  for (const auto& r : *time.result.routes) got.push_back(lines(r));
  // One route per sequence of lines: L1 from E (less walking and less time than from A).
  const std::vector<std::string> l1 = {"walk", "L1路", "walk"}, l23 = {"walk", "L2路", "L3路", "walk"},
                                 l45 = {"walk", "L4路", "L5路", "walk"};
  // Both A-to-D and E-to-D offer an L1 journey, but only one L1 route comes back. The one kept
  // boards at E.
  EXPECT_EQ(got, (std::vector<std::vector<std::string>>{l1, l23, l45}));

  const auto& best = time.result.routes->front();
  EXPECT_EQ(best.starting.title, "Park");
  EXPECT_EQ(best.starting.location, SmallCity::park);
  EXPECT_EQ(best.terminal.location, SmallCity::museum);
  const auto& steps = *best.steps;
  EXPECT_EQ(steps[0].instruction, "步行30米，到达E ST");
  EXPECT_EQ(steps[0].entrace, SmallCity::park);
  EXPECT_EQ(steps[0].points,
            (std::vector<MapPoint>{MapPointForCoordinate(SmallCity::park), MapPointForCoordinate(SmallCity::E)}));
  // E to D on L1 passes A, B, C and D, so the ride counts 4 stops. It carries the five stop points
  // E, A, B, C and D.
  EXPECT_EQ(steps[1].instruction, "在E ST上车，乘坐L1路（方向：D ST），经过4站，在D ST下车");
  EXPECT_EQ(steps[1].entrace, SmallCity::E);
  EXPECT_EQ(steps[1].pointsCount(), 5);
  EXPECT_EQ(steps[2].instruction, "步行100米，到达Museum");

  // Policy 4 keeps policy 3's order. Policy 5 puts the L4+L5 route from E ahead of the L2+L3 route
  // from A.
  for (const auto& [policy, expected] :
       std::vector<std::pair<int, std::vector<std::vector<std::string>>>>{{4, {l1, l23, l45}}, {5, {l1, l45, l23}}}) {
    auto answer = route(from, to, policy);
    got.clear();
    for (const auto& r : *answer.result.routes) got.push_back(lines(r));
    EXPECT_EQ(got, expected) << "policy " << policy;
  }
  // Index 1 is the L2+L3 route. Its steps are walk, L2, L3, walk, and L3 boards at B, where L2 let
  // off, so no walk step lies between the rides. B to D passes C and D, which makes 2 stops.
  const auto& change = (*time.result.routes)[1];
  EXPECT_EQ((*change.steps)[2].instruction, "在B ST上车，乘坐L3路（方向：D ST），经过2站，在D ST下车")
      << "no walk at a change at one spot";
}

TEST_F(DeviceMapServiceTest, EndsByNameAmbiguousUnknownOrTooNear) {
  // A name alone is looked up; an unfilled record's (0, 0) counts as no coordinate.
  auto byName = route(node("Park", Coordinate2D{0, 0}), node("Museum"));
  ASSERT_EQ(byName.error, 0);
  EXPECT_EQ(byName.result.routes->front().starting.location, SmallCity::park);

  // "twin" matches three places, so the start is ambiguous. The end list stays empty because
  // "Museum" names one place.
  auto twin = route(node("twin"), node("Museum"));
  EXPECT_EQ(twin.error, kSearchAmbiguousRouteAddress);
  EXPECT_EQ(names(twin.result.suggestAddrResult.startPoiList),
            (std::vector<std::string>{"Twin", "Twin", "Twin Pines"}));
  EXPECT_FALSE(twin.result.suggestAddrResult.endPoiList);
  EXPECT_FALSE(twin.result.routes);

  // "S" matches in any case, including the s in "Museum" and "Twin Pines", which gives 7 places.
  // "Twin" gives 3.
  auto both = route(node("S"), node("Twin"));  // "S" is in every stop name
  EXPECT_EQ(both.error, kSearchAmbiguousRouteAddress);
  EXPECT_EQ(both.result.suggestAddrResult.startPoiList->size(), 7u) << "A-E ST, Museum, Twin Pines";
  EXPECT_EQ(both.result.suggestAddrResult.endPoiList->size(), 3u);

  EXPECT_EQ(route(node("Ferry"), node("Museum")).error, kSearchResultNotFound);
  // The same point as start and end is reported as too near, not routed.
  EXPECT_EQ(route(node("Park", SmallCity::park), node("Park", SmallCity::park)).error, kSearchStartEndTooNear);
  // Far from every stop: nothing to ride.
  EXPECT_EQ(route(node("Field", Coordinate2D{40.66, -74.2}), node("Museum")).error, kSearchResultNotFound);
  // Stops with no journey between them.
  EXPECT_EQ(route(node("Museum"), node("Park")).error, kSearchResultNotFound);
}

// The factory returns an empty pointer. Each kind of search then reports kSearchNotSupported, even
// a route given only stop names.
TEST_F(DeviceMapServiceTest, WithoutCityDataEverySearchSaysNotSupported) {
  DeviceMapService none([] { return std::shared_ptr<const TransitNetwork>(); });
  EXPECT_EQ(none.poiSearch({"Staten Island", "a"})->error, kSearchNotSupported);
  EXPECT_EQ(none.reverseGeoCode({Coordinate2D{40.6, -74.1}})->error, kSearchNotSupported);
  TransitRoutePlanOption o;
  o.city = "Staten Island";
  o.from.name = "A ST";
  o.to.name = "D ST";
  EXPECT_EQ(none.transitRoute(o)->error, kSearchNotSupported);
}

}  // namespace
