/*
 * Tests for MapLineViewCtrl, the map of one transit route, reached as a rider reaches it: through
 * the right bar button of TransferStepsViewCtrl. The map gets a pin per start, end and kind of
 * step, plus one polyline through the points of every step. When it disappears it drops the line,
 * and when it appears again it draws a new one. The last test runs address mode end to end on the
 * device, from the TakeBusViewCtrl fields and the MapPickViewCtrl picker through the plan list and
 * steps screen to this map.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "TripScreenTest.h"
#include "platform/core/Config.h"
#include "platform/location/FakeLocation.h"
#include "platform/map/ScriptedMapService.h"
#include "platform/ui/BarButtonItem.h"
#include "rows/RouteAnnotation.h"
#include "trip/planner/DeviceMapKit.h"
#include "trip/screens/MapLineViewCtrl.h"
#include "trip/screens/MapPickViewCtrl.h"
#include "trip/screens/TakeBusViewCtrl.h"

using namespace platform::map;
using rows::RouteAnnotation;
using trip::MapLineViewCtrl;
using trip::TransferStepsViewCtrl;

namespace {

const Coordinate2D kFerry{40.6437, -74.0736};
const Coordinate2D kSnug{40.6435, -74.1030};

// A step of the given type whose path is turned into map points; the instruction may be absent,
// giving an untitled pin.
TransitStep step(int type, Coordinate2D entrance, std::vector<Coordinate2D> path,
                 std::optional<std::string> instruction = std::nullopt) {
  TransitStep s;
  s.stepType = type;
  s.entrace = entrance;
  s.instruction = std::move(instruction);
  for (const auto& c : path) s.points.push_back(MapPointForCoordinate(c));
  return s;
}

// Start and end nodes are fixed at the ferry and Snug Harbor; the steps may be absent.
TransitRouteLine routeOf(std::optional<std::vector<TransitStep>> steps) {
  TransitRouteLine r;
  r.starting = RouteNode{"A", kFerry};
  r.terminal = RouteNode{"B", kSnug};
  r.steps = std::move(steps);
  return r;
}

class MapLineViewCtrlTest : public TripScreenTest {
 protected:
  void TearDown() override {
    MapService::install(nullptr);
    // Also removes the fake location source installed by the address-mode test.
    platform::location::LocationSource::install(nullptr);
    TripScreenTest::TearDown();
  }
  // The steps screen of `route`, then its map button, as the list of plans opens them.
  std::shared_ptr<MapLineViewCtrl> openMap(const TransitRouteLine& route) {
    // The steps screen gets a map route, is pushed and laid out before its button exists, then the
    // button is pressed.
    auto steps =
        std::dynamic_pointer_cast<TransferStepsViewCtrl>(platform::ui::ScreenRegistry::make("TransferStepsViewCtrl"));
    steps->_sendType = trip::kMapRoute;
    steps->_selectLine = route;
    app_->navigationController()->pushViewController_animated(steps, false);
    app_->layout();
    return pressMapButton();
  }
  std::shared_ptr<MapLineViewCtrl> pressMapButton() {
    auto steps = std::dynamic_pointer_cast<TransferStepsViewCtrl>(app_->topViewController());
    // Null when the top screen isn't a steps screen or has no right button.
    if (!steps || !steps->navigationItem()->rightBarButtonItem) return nullptr;
    steps->navigationItem()->rightBarButtonItem->press();
    app_->layout();
    return std::dynamic_pointer_cast<MapLineViewCtrl>(app_->topViewController());
  }
  // The pins of the map: (type, title) in the order they were added.
  static std::vector<std::pair<int64_t, std::string>> pins(const MapView& map) {
    std::vector<std::pair<int64_t, std::string>> out;
    for (const auto& a : map.annotations())
      if (auto r = std::dynamic_pointer_cast<RouteAnnotation>(a))
        out.emplace_back(r->type.value_or(-1), r->title.value_or("-"));
    return out;
  }
  static size_t polylines(const MapView& map) {
    size_t n = 0;
    for (const auto& o : map.overlays()) n += std::dynamic_pointer_cast<Polyline>(o) != nullptr;
    return n;
  }
};

// Step type 0 gets pin type 2 and step type 2 gets pin type 3; types 1 and 9 get none. The end pin
// goes in before the last step's pin, only when there are two or more steps. The line joins all
// steps' points, as in 2 + 3 + 2 = 7.
TEST_F(MapLineViewCtrlTest, PinsByTypeAndOneLineThroughEveryStep) {
  const Coordinate2D stop1{40.6430, -74.0760}, stop2{40.6440, -74.1000}, subway{40.6300, -74.0900};
  struct Case {
    std::string name;
    std::optional<std::vector<TransitStep>> steps;
    std::vector<std::pair<int64_t, std::string>> pins;
    size_t points;  // of the one line; 0: no line
  };
  const std::vector<Case> cases = {
      {"walk, bus, walk",
       std::vector<TransitStep>{step(2, kFerry, {kFerry, stop1}, "步行200米"),
                                step(0, stop1, {stop1, {40.6435, -74.09}, stop2}, "乘坐S40路"),
                                step(2, stop2, {stop2, kSnug}, "步行300米")},
       {{0, "起点"}, {3, "步行200米"}, {2, "乘坐S40路"}, {1, "终点"}, {3, "步行300米"}},
       7},
      {"a subway step gets no pin, and a step without instruction no title",
       std::vector<TransitStep>{step(0, kFerry, {kFerry, subway}), step(1, subway, {subway, stop2}, "乘坐SIR"),
                                step(9, stop2, {stop2, kSnug}, "未知")},
       {{0, "起点"}, {2, "-"}, {1, "终点"}},
       6},
      {"one step: no end pin",
       std::vector<TransitStep>{step(2, kFerry, {kFerry, kSnug}, "步行")},
       {{0, "起点"}, {3, "步行"}},
       2},
      {"no steps: no pin, no line", std::vector<TransitStep>{}, {}, 0},
      {"an absent list of steps", std::nullopt, {}, 0},
      {"steps without points: pins but no line",
       std::vector<TransitStep>{step(0, kFerry, {}), step(2, stop2, {})},
       {{0, "起点"}, {2, "-"}, {1, "终点"}, {3, "-"}},
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto map = openMap(routeOf(c.steps));
    ASSERT_TRUE(map);
    const MapView& view = *map->_mapView;
    // The map centres on the route's start at zoom 12, whatever the steps.
    EXPECT_EQ(view.centerCoordinate(), kFerry);
    EXPECT_EQ(view.zoomLevel(), 12.0);
    EXPECT_EQ(pins(view), c.pins);
    EXPECT_EQ(polylines(view), c.points ? 1u : 0u);
    if (c.points) {
      EXPECT_EQ(map->_polyLine->pointCount(), c.points);
    }
    // Back twice: the map, then the steps screen, so each case starts from the same screen.
    ASSERT_TRUE(app_->goBack());
    ASSERT_TRUE(app_->goBack());
  }
}

TEST_F(MapLineViewCtrlTest, PinViewsByTypeAndTheLineComeBackWithEachAppearance) {
  const Coordinate2D stop{40.6430, -74.0760};
  auto map = openMap(routeOf(std::vector<TransitStep>{step(2, kFerry, {kFerry, stop}, "步行200米"),
                                                      step(0, stop, {stop, kSnug}, "乘坐S40路")}));
  ASSERT_TRUE(map);
  auto& view = *map->_mapView;
  struct Expect {
    const char* identifier;
    bool bottomOnPoint;
  };
  // Start and end pins sit with their image's bottom on the point; bus and walk pins are centred.
  const std::map<int64_t, Expect> byType = {
      {0, {"start_node", true}}, {1, {"end_node", true}}, {2, {"bus_node", false}}, {3, {"work_node", false}}};
  for (const auto& a : view.annotations()) {
    auto r = std::dynamic_pointer_cast<RouteAnnotation>(a);
    ASSERT_TRUE(r && r->type);
    auto v = view.viewForAnnotation(a.get());
    ASSERT_TRUE(v) << *r->type;
    const auto& e = byType.at(*r->type);
    EXPECT_EQ(v->reuseIdentifier(), e.identifier);
    EXPECT_TRUE(v->image()) << e.identifier;
    EXPECT_TRUE(v->canShowCallout());
    // An image 40 high on a start pin gives a y offset of -20.
    EXPECT_EQ(v->centerOffset().y, e.bottomOnPoint ? -v->frame().height() / 2 : 0) << e.identifier;
  }
  auto line = map->_polyLine;
  ASSERT_TRUE(line);
  auto renderer = view.viewForOverlay(line.get());
  ASSERT_EQ(renderer, map->_polylineView);
  EXPECT_EQ(renderer->lineWidth, 3.0);
  EXPECT_EQ(renderer->strokeColor, platform::Color::rgba(0, 0, 1.0, 0.7));

  // Covered and shown again: the line is made anew with the one renderer,
  // the pins stay and come again.
  map->viewWillDisappear(false);
  EXPECT_TRUE(view.overlays().empty());
  EXPECT_FALSE(view.isActive());
  map->viewWillAppear(false);
  EXPECT_EQ(view.overlays().size(), 1u);
  EXPECT_NE(map->_polyLine, line);
  EXPECT_EQ(view.viewForOverlay(map->_polyLine.get()), renderer);
  // Two steps give start, walk, end and bus pins: 4, and a second appearance adds 4 more.
  EXPECT_EQ(pins(view).size(), 8u) << "each appearance adds its pins; none are taken away";
}

// Address mode on the device, as a rider uses it: the start typed and picked
// from the suggestions, the destination pressed on the map, the plans of the
// on-device route search, the steps of the first plan and its map.
TEST_F(MapLineViewCtrlTest, AddressModeOnTheDeviceFromTheFieldsToTheRouteMap) {
  // A place list holding only Snug Harbor, so the typed search has one place besides the stops.
  const auto file = AppTest::home_ / "places.json";
  std::ofstream(file)
      << R"([{"name": "Snug Harbor", "lat": 40.6435, "lng": -74.1030, "address": "1000 Richmond Terr"}])";
  platform::Config::instance().set(trip::DeviceMapKit::kPlaceListKey, file.string());
  trip::DeviceMapKit::install();
  auto location = std::make_shared<platform::location::FakeLocation>();
  // The rider stands at the ferry, where the nearest stop names the current position.
  location->moveTo(platform::location::Coordinate2D{kFerry.latitude, kFerry.longitude});
  platform::location::LocationSource::install(location);
  data::ConstData::setCurCityName("Staten Island");

  auto screen = openTab<trip::TakeBusViewCtrl>();
  ASSERT_TRUE(screen);
  // The position and its nearest stop arrive on a later run-loop turn.
  advance(platform::Seconds(0));
  app_->layout();
  ASSERT_TRUE(screen->_curAddr) << "the nearest stop names the rider's position";
  EXPECT_EQ(visibleTexts(*screen->_tableResult)[2], "我的位置->" + *screen->_curAddr->name);

  // The start: typed, then picked from the suggestions.
  ASSERT_TRUE(app_->tapView(screen->startText.lock()));
  ASSERT_TRUE(app_->typeText("snug harbor"));
  advance(platform::Seconds(0));
  app_->layout();
  auto& suggestions = *screen->_searchDisplay->searchResultsTableView();
  ASSERT_GT(suggestions.numberOfRowsInSection(0), 0);
  EXPECT_EQ(visibleTexts(suggestions)[0], "Snug Harbor") << "the exact name first";
  ASSERT_TRUE(app_->tapRow(suggestions, {0, 0}));
  // Picking the suggestion sets the start to the place's exact coordinate.
  EXPECT_EQ(screen->_startPoi->pt, kSnug);

  // The destination: pressed on the map by the ferry; its nearest stop names it.
  ASSERT_TRUE(app_->tapView(screen->_endMapButton));
  auto picker = std::dynamic_pointer_cast<trip::MapPickViewCtrl>(app_->topViewController());
  ASSERT_TRUE(picker);
  advance(platform::Seconds(0));
  EXPECT_FALSE(picker->_mapView->baseMapPoints().empty()) << "the city's stops drawn faint";
  const auto origin = picker->_mapView->convertPointToWindow({0, 0});
  // A long press inside the map, 180 by 250 points from its corner, drops the pin to pick.
  app_->longPress({origin.x + 180, origin.y + 250});
  advance(platform::Seconds(0));
  ASSERT_TRUE(picker->_annotation->title);
  const std::string pressedName = *picker->_annotation->title;
  const Coordinate2D pressed = picker->_annotation->coordinate;
  picker.reset();
  ASSERT_TRUE(app_->goBack());
  EXPECT_EQ(screen->endText.lock()->text(), pressedName);
  EXPECT_EQ(screen->_endPoi->pt, pressed);

  // The plans: walk, one or two rides, walk.
  auto search = screen->tabBarController()->navigationItem()->rightBarButtonItem;
  ASSERT_TRUE(search);
  search->press();
  advance(platform::Seconds(0));
  app_->layout();
  auto plans = std::dynamic_pointer_cast<trip::BusTransferViewCtrl>(app_->topViewController());
  ASSERT_TRUE(plans) << "routes between Snug Harbor and " << pressedName;
  ASSERT_TRUE(plans->_resultList && !plans->_resultList->empty());
  // Every on-device route walks first and last around one or two rides.
  for (const auto& r : *plans->_resultList) {
    ASSERT_TRUE(r.steps && r.steps->size() >= 3);
    EXPECT_EQ(r.steps->front().stepType, 2);
    EXPECT_EQ(r.steps->back().stepType, 2);
  }
  EXPECT_TRUE(app_->writeSnapshot(snapshotPath("trip_address_plans.png")));
  ASSERT_TRUE(app_->tapRow(*plans->_tableResult, {0, 0}));
  // The plan's steps: each a line of its own, cut at its tail with "…"; the
  // map button a bookmarks icon, no English word.
  app_->layout();
  EXPECT_FALSE(app_->showsText("Action"));
  EXPECT_TRUE(app_->writeSnapshot(snapshotPath("trip_address_steps.png")));
  auto map = pressMapButton();
  ASSERT_TRUE(map);
  const auto& first = plans->_resultList->front();
  size_t rides = 0, walks = 0;
  // Type 0 steps count as rides and all others as walks; here all steps are rides or walks, each
  // with a pin, and three or more steps add start and end, so walk, ride, walk gives 5 pins.
  for (const auto& s : *first.steps) (s.stepType == 0 ? rides : walks) += 1;
  auto shown = pins(*map->_mapView);
  EXPECT_EQ(shown.size(), 2 + rides + walks);
  EXPECT_EQ(shown.front(), (std::pair<int64_t, std::string>{0, "起点"}));
  EXPECT_EQ(polylines(*map->_mapView), 1u);
  // The bus pin's callout, as the rider taps it.
  for (const auto& a : map->_mapView->annotations())
    if (auto r = std::dynamic_pointer_cast<RouteAnnotation>(a); r && r->type == 2) {
      app_->tapView(map->_mapView->viewForAnnotation(a.get()));
      break;
    }
  EXPECT_TRUE(app_->writeSnapshot(snapshotPath("trip_route_map.png")));
}

}  // namespace
