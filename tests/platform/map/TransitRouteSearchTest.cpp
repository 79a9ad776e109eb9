/*
 * Tests the three asynchronous searchers against a ScriptedMapService that is installed as the map
 * service before each test and removed after it. The scripted service answers through per-kind
 * callbacks (onRoute, onPoi, onGeo) or through queued answers used in order, and it records each
 * request it accepts. A searcher first checks its option and returns false without contacting the
 * service if the option is refused. Otherwise it returns true and delivers the answer on a later
 * advance to whichever delegate is set then. An answer that finds no delegate is dropped and never
 * repeated.
 */
#include <gtest/gtest.h>

#include "AppTest.h"
#include "platform/map/GeoCodeSearch.h"
#include "platform/map/PoiSearch.h"
#include "platform/map/ScriptedMapService.h"
#include "platform/map/TransitRouteSearch.h"

using namespace platform::map;

namespace {

// Hears the answers of all three searchers.
class Listener : public platform::ui::Object,
                 public TransitRouteSearchDelegate,
                 public PoiSearchDelegate,
                 public GeoCodeSearchDelegate {
 public:
  // Each kind of answer is stored with its error code, in arrival order, so the tests can check
  // order as well as content.
  void onGetTransitRouteResult(TransitRouteSearch&, const TransitRouteResult& result, int error) override {
    routes.push_back({result, error});
  }
  void onGetPoiResult(PoiSearch&, const PoiResult& result, int error) override { places.push_back({result, error}); }
  void onGetReverseGeoCodeResult(GeoCodeSearch&, const std::optional<ReverseGeoCodeResult>& result,
                                 int error) override {
    addresses.push_back({result, error});
  }
  std::vector<TransitRouteAnswer> routes;
  std::vector<PoiSearchAnswer> places;
  std::vector<ReverseGeoCodeAnswer> addresses;
};

class MapSearchTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    kit_ = std::make_shared<ScriptedMapService>();
    MapService::install(kit_);
  }
  void TearDown() override {
    MapService::install(nullptr);
    AppTest::TearDown();
  }
  // This builds a one-step bus route whose vehicle title names the line, which the tests read back
  // to tell answers apart.
  static TransitRouteLine route(const std::string& line) {
    TransitRouteLine r;
    TransitStep bus;
    bus.stepType = static_cast<int>(TransitStepType::Bus);
    bus.vehicleInfo = VehicleInfo{line};
    bus.instruction = "乘坐" + line;
    r.steps = std::vector<TransitStep>{bus};
    return r;
  }
  // The smallest option the searcher accepts: a city and a name at each end.
  static TransitRoutePlanOption option() {
    TransitRoutePlanOption o;
    o.city = "Staten Island";
    o.from.name = "A";
    o.to.name = "B";
    return o;
  }
  std::shared_ptr<ScriptedMapService> kit_;
};

TEST_F(MapSearchTest, AnswersComeLaterToTheDelegateOfThatTime) {
  kit_->onRoute = [](const TransitRoutePlanOption& o) -> std::optional<TransitRouteAnswer> {
    TransitRouteAnswer a;
    // The line title depends on the policy, so each answer shows which request it came from: "5路"
    // for policy 5, "12路" otherwise.
    a.result.routes = std::vector<TransitRouteLine>{route(o.transitPolicy == 5 ? "5路" : "12路")};
    return a;
  };
  auto searcher = std::make_shared<TransitRouteSearch>();
  auto first = std::make_shared<Listener>();
  auto second = std::make_shared<Listener>();
  searcher->setDelegate(first);

  auto o = option();
  ASSERT_TRUE(searcher->transitSearch(o));
  EXPECT_TRUE(first->routes.empty()) << "never inside the call";
  // The delegate is changed after the search but before delivery, so only second hears the answer.
  searcher->setDelegate(second);
  advance(platform::Seconds(0));
  EXPECT_TRUE(first->routes.empty());
  ASSERT_EQ(second->routes.size(), 1u);
  EXPECT_EQ(second->routes[0].error, 0);
  EXPECT_EQ(second->routes[0].result.routes->at(0).steps->at(0).vehicleInfo->title, "12路");
  ASSERT_EQ(kit_->routeRequests.size(), 1u);
  EXPECT_EQ(kit_->routeRequests[0].city, "Staten Island");
  EXPECT_EQ(kit_->routeRequests[0].from.name, "A");

  // Without a delegate the answer is lost, and not repeated later.
  o.transitPolicy = 5;
  ASSERT_TRUE(searcher->transitSearch(o));
  // The delegate is cleared during delivery, so this answer is lost. The next advance, with second
  // set again, brings nothing new.
  searcher->setDelegate(nullptr);
  advance(platform::Seconds(0));
  searcher->setDelegate(second);
  advance(platform::Seconds(1));
  EXPECT_EQ(second->routes.size(), 1u);
}

TEST_F(MapSearchTest, EverySearcherAnswersTheScriptInOrderAndLater) {
  auto listener = std::make_shared<Listener>();
  auto places = std::make_shared<PoiSearch>();
  auto geo = std::make_shared<GeoCodeSearch>();
  auto routes = std::make_shared<TransitRouteSearch>();
  places->setDelegate(listener);
  geo->setDelegate(listener);
  routes->setDelegate(listener);

  // Each kind keeps its own queue. The two place searches take the place list and then the
  // ambiguous keyword error, and the address and route queues are consumed the same way.
  kit_->queuePlaces({PoiInfo{"St. George", std::nullopt, {40.64, -74.07}}});
  kit_->queuePoi(PoiSearchAnswer{{}, kSearchAmbiguousKeyword});
  kit_->queueAddress("Snug Harbor", {40.643, -74.102});
  kit_->queueGeo(ReverseGeoCodeAnswer{std::nullopt, kSearchResultNotFound});
  SuggestAddrResult suggestions;
  suggestions.startPoiList = std::vector<PoiInfo>{PoiInfo{"A1", std::nullopt, {}}, PoiInfo{"A2", std::nullopt, {}}};
  kit_->queueRouteError(kSearchAmbiguousRouteAddress, suggestions);
  // An empty route list with error 0 still counts as a delivered answer.
  kit_->queueRoutes({});

  EXPECT_TRUE(places->poiSearchInCity({"Staten Island", "st"}));
  EXPECT_TRUE(places->poiSearchInCity({"Staten Island", "s"}));
  EXPECT_TRUE(geo->reverseGeoCode({Coordinate2D{40.64, -74.1}}));
  EXPECT_TRUE(geo->reverseGeoCode({Coordinate2D{0, 0}}));
  EXPECT_TRUE(routes->transitSearch(option()));
  EXPECT_TRUE(routes->transitSearch(option()));
  EXPECT_TRUE(listener->places.empty() && listener->addresses.empty() && listener->routes.empty());
  advance(platform::Seconds(0));

  ASSERT_EQ(listener->places.size(), 2u);
  EXPECT_EQ(listener->places[0].error, 0);
  EXPECT_EQ(listener->places[0].result.poiInfoList->at(0).name, "St. George");
  EXPECT_EQ(listener->places[1].error, kSearchAmbiguousKeyword);
  ASSERT_EQ(listener->addresses.size(), 2u);
  EXPECT_EQ(listener->addresses[0].result->address, "Snug Harbor");
  EXPECT_EQ(listener->addresses[0].result->location, (Coordinate2D{40.643, -74.102}));
  EXPECT_FALSE(listener->addresses[1].result);
  ASSERT_EQ(listener->routes.size(), 2u);
  EXPECT_EQ(listener->routes[0].error, kSearchAmbiguousRouteAddress);
  EXPECT_EQ(listener->routes[0].result.suggestAddrResult.startPoiList->size(), 2u);
  EXPECT_FALSE(listener->routes[0].result.suggestAddrResult.endPoiList);
  EXPECT_EQ(listener->routes[1].error, 0);
  EXPECT_TRUE(listener->routes[1].result.routes->empty()) << "no routes is an answer too";
  EXPECT_EQ(kit_->poiRequests[1].keyword, "s");
  EXPECT_EQ(kit_->geoRequests[0].reverseGeoPoint, (Coordinate2D{40.64, -74.1}));
}

TEST_F(MapSearchTest, RequestsWithoutWhatTheyNeedAreNotSent) {
  auto listener = std::make_shared<Listener>();
  auto places = std::make_shared<PoiSearch>();
  auto geo = std::make_shared<GeoCodeSearch>();
  auto routes = std::make_shared<TransitRouteSearch>();
  places->setDelegate(listener);
  geo->setDelegate(listener);
  routes->setDelegate(listener);
  kit_->onPoi = [](const CitySearchOption&) { return std::optional<PoiSearchAnswer>(PoiSearchAnswer{}); };
  kit_->onGeo = [](const ReverseGeoCodeOption&) { return std::optional<ReverseGeoCodeAnswer>(ReverseGeoCodeAnswer{}); };
  kit_->onRoute = [](const TransitRoutePlanOption&) { return std::optional<TransitRouteAnswer>(TransitRouteAnswer{}); };

  // Each refused request returns false and is never recorded. An empty name counts as no name, but
  // a coordinate alone is enough, so only that one request reaches routeRequests.
  EXPECT_FALSE(places->poiSearchInCity({"", "st"})) << "no city";
  EXPECT_FALSE(places->poiSearchInCity({"Staten Island", ""})) << "no keyword";
  EXPECT_FALSE(geo->reverseGeoCode({})) << "no point";
  auto o = option();
  o.city.clear();
  EXPECT_FALSE(routes->transitSearch(o)) << "no city";
  o = option();
  o.from.name.reset();
  EXPECT_FALSE(routes->transitSearch(o)) << "a start without name or coordinate";
  o.from.name = "";
  EXPECT_FALSE(routes->transitSearch(o)) << "an empty name is no name";
  o.from.pt = Coordinate2D{40.6, -74.1};
  EXPECT_TRUE(routes->transitSearch(o)) << "a coordinate is enough";
  o = option();
  // A default PlanNode has neither a name nor a coordinate.
  o.to = PlanNode{};
  EXPECT_FALSE(routes->transitSearch(o)) << "no end";
  EXPECT_TRUE(kit_->poiRequests.empty() && kit_->geoRequests.empty());
  EXPECT_EQ(kit_->routeRequests.size(), 1u) << "refused requests never reach the kit";
  advance(platform::Seconds(1));
  EXPECT_EQ(listener->routes.size(), 1u);
  EXPECT_TRUE(listener->places.empty() && listener->addresses.empty());
}

TEST_F(MapSearchTest, NothingIsSentWithoutAServiceOrWhenItRefuses) {
  auto searcher = std::make_shared<TransitRouteSearch>();
  auto listener = std::make_shared<Listener>();
  searcher->setDelegate(listener);
  // A queued nullopt makes the service refuse the first search. With nothing left in the queue the
  // second is refused as well, and with no service installed so is the third.
  kit_->queueRoute(std::nullopt);
  EXPECT_FALSE(searcher->transitSearch(option())) << "refused";
  EXPECT_FALSE(searcher->transitSearch(option())) << "nothing scripted: refused";
  MapService::install(nullptr);
  EXPECT_FALSE(searcher->transitSearch(option())) << "no map kit";
  advance(platform::Seconds(1));
  EXPECT_TRUE(listener->routes.empty());
}

TEST_F(MapSearchTest, ASearcherOrDelegateGoneBeforeTheAnswerGetsNothing) {
  kit_->onRoute = [](const TransitRoutePlanOption&) {
    return std::optional<TransitRouteAnswer>(TransitRouteAnswer{{}, kSearchAmbiguousRouteAddress});
  };
  auto listener = std::make_shared<Listener>();
  auto searcher = std::make_shared<TransitRouteSearch>();
  searcher->setDelegate(listener);
  ASSERT_TRUE(searcher->transitSearch(option()));
  // Dropping the searcher before the advance means its answer is never delivered.
  searcher.reset();
  advance(platform::Seconds(1));
  EXPECT_TRUE(listener->routes.empty());

  searcher = std::make_shared<TransitRouteSearch>();
  searcher->setDelegate(listener);
  // The weak pointer shows that the searcher does not keep its delegate alive. Once the listener's
  // last strong owner is gone, the answer has nowhere to go.
  std::weak_ptr<Listener> weak = listener;
  ASSERT_TRUE(searcher->transitSearch(option()));
  listener.reset();
  EXPECT_TRUE(weak.expired()) << "the searcher does not keep its delegate";
  advance(platform::Seconds(1));  // and the answer finds nobody
}

}  // namespace
