/*
 * Tests the line map screen, LineBusMapViewCtrl, both when the container's map button pushes it
 * and when it is pushed alone with a chosen line. The fixture reuses LineDetailTest's local
 * bus-data server and navigation stack. openMap pushes a map directly, while openDirect pushes the
 * container, whose right bar button then pushes the map. The checks cover the stop pins and route
 * polyline built from the line's stations, and the bus pins rebuilt from each poll. They also
 * cover the single overlay renderer, the map's own poll timer running beside the container's, and
 * the teardown on going back.
 */
#include <gtest/gtest.h>

#include "LineDetailTest.h"
#include "lines/LineBusMapViewCtrl.h"
#include "platform/map/MapGeometry.h"

using lines::LineBusMapViewCtrl;
using platform::map::MapView;
using rows::RouteAnnotation;

namespace {

class LineBusMapViewCtrlTest : public LineDetailTest {
 protected:
  // The map of `line` on its own, as the container's segue hands it over.
  std::shared_ptr<LineBusMapViewCtrl> openMap(std::optional<data::LineBean> line) {
    // _selLine has to be in place before the push. The tests read pins and route as soon as
    // openMap returns, with no settle, so that work happens while the map comes into view.
    auto map = std::make_shared<LineBusMapViewCtrl>();
    map->_selLine = std::move(line);
    // Each call builds a fresh stack and App, so a loop that opens several maps never stacks them
    // on one another.
    nav_ = platform::ui::NavigationController::withRoot(std::make_shared<platform::ui::ViewController>());
    app_ = std::make_unique<platform::ui::App>(nav_);
    nav_->pushViewController_animated(map, true);
    return map;
  }
  // A pin without a type reads as -1, so it shows up as a mismatch instead of being skipped.
  static std::vector<int64_t> types(const std::vector<std::shared_ptr<RouteAnnotation>>& pins) {
    std::vector<int64_t> out;
    for (const auto& p : pins) out.push_back(p->type.value_or(-1));
    return out;
  }
  // The cast yields null when _polyLine is empty or of another overlay class, which callers catch
  // with ASSERT_TRUE.
  static std::shared_ptr<platform::map::Polyline> polyline(LineBusMapViewCtrl& map) {
    return std::dynamic_pointer_cast<platform::map::Polyline>(map._polyLine);
  }
};

TEST_F(LineBusMapViewCtrlTest, TheMapButtonShowsTheLinesStopsRouteAndLiveBusesWhileTheContainerPollsOn) {
  openDirect(118, 1);
  // The container's right bar button is the map button; its bar view is what the rider touches.
  app_->tapView(container_->navigationItem()->rightBarButtonItem->barView());
  auto map = std::dynamic_pointer_cast<LineBusMapViewCtrl>(app_->topViewController());
  ASSERT_TRUE(map);
  ASSERT_TRUE(map->_selLine);
  EXPECT_EQ(map->_selLine->stations.size(), 115u) << "the shown direction";
  EXPECT_EQ(map->view(), map->_mapView);
  EXPECT_EQ(map->_mapView->zoomLevel(), 14.0);
  EXPECT_TRUE(map->_mapView->isActive());
  // The map logs the poll period it read when it loaded; five seconds is the default.
  EXPECT_TRUE(console_->contains("LineBusMapViewCtrl ConstData.INTERVAL = 5.0"));
  // Stop pins 0, 4, ..., 4, 1 in travel order, the map on the first stop.
  ASSERT_EQ(map->_staItems.size(), 115u);
  // For 115 stops this expects one 0, then 113 fours, then one 1.
  std::vector<int64_t> want(115, 4);
  want.front() = 0;
  want.back() = 1;
  EXPECT_EQ(types(map->_staItems), want);
  const auto& first = map->_selLine->stations.front();
  // The map is centred on the first stop's latitude and longitude as given.
  EXPECT_EQ(map->_mapView->centerCoordinate(), (platform::map::Coordinate2D{*first.lat, *first.lng}));
  EXPECT_EQ(map->_staItems[0]->title, first.stationName);
  ASSERT_TRUE(polyline(*map));
  // There is one route point per stop pin.
  EXPECT_EQ(polyline(*map)->pointCount(), 115u);
  // The route is the only overlay, so only one polyline was added.
  EXPECT_EQ(map->_mapView->overlays().size(), 1u);
  EXPECT_FALSE(map->_mapView->baseMapPoints().empty()) << "the city's stops";
  // Bus pins from the first poll, made while loading: before the stop pins.
  ASSERT_FALSE(map->_busItems.empty());
  EXPECT_EQ(map->_busItems.size(), map->_busData.size());
  // The bus pins were added during loading, before the stop pins, so a bus pin heads the
  // annotation list.
  EXPECT_EQ(map->_mapView->annotations().front(), map->_busItems.front());
  // A bus pin's callout title is its bus code written in decimal.
  EXPECT_EQ(map->_busItems[0]->title, std::to_string(*map->_busData[0].busCode));
  EXPECT_EQ(types(map->_busItems), std::vector<int64_t>(map->_busItems.size(), 2));
  EXPECT_EQ(busRequests().back(), busBody(118, 1));
  EXPECT_TRUE(app_->writeSnapshot(snapshotPath("line-map.png")));

  // Two pollers at the same period: the container's and the map's.
  const size_t before = busRequests().size();
  // The container's timer and the map's timer both fire once in five seconds, giving two requests.
  advance(platform::Seconds(5));
  EXPECT_EQ(busRequests().size(), before + 2);

  // The rider taps a bus: its number in a callout; then pinches out to the whole line.
  auto busView = map->_mapView->viewForAnnotation(map->_busItems.back().get());
  ASSERT_TRUE(busView);
  // This centre and zoom 10.9 take in the whole line, and layout places the pin views where the
  // tap can reach them.
  map->_mapView->setCenterCoordinate_animated({40.575, -74.16}, false);
  map->_mapView->setZoomLevel(10.9);
  app_->layout();
  EXPECT_TRUE(app_->tapView(busView));
  EXPECT_TRUE(busView->isCalloutShown());
  EXPECT_TRUE(app_->writeSnapshot(snapshotPath("line-map-whole.png")));
  EXPECT_TRUE(map->_mapView->writePNG(snapshotPath("line-map-alone.png")));

  // Back to the container: the map stops and lets everything go.
  std::weak_ptr<LineBusMapViewCtrl> gone = map;
  // The map view is held apart so it can still be checked after the map is released.
  auto mapView = map->_mapView;
  ASSERT_TRUE(app_->goBack());
  EXPECT_FALSE(map->_timer->isValid());
  EXPECT_TRUE(mapView->annotations().empty());
  EXPECT_TRUE(mapView->overlays().empty());
  EXPECT_FALSE(mapView->isActive());
  // The delegate link is cleared, so the map view no longer points back at the controller.
  EXPECT_FALSE(mapView->delegate().lock());
  // After this reset the weak pointer expires, so neither the timer nor the map view kept the
  // controller.
  map.reset();
  EXPECT_TRUE(gone.expired());
  const size_t after = busRequests().size();
  advance(platform::Seconds(5));
  // A single new request in five seconds shows the map's timer is gone and the container's still
  // runs.
  EXPECT_EQ(busRequests().size(), after + 1) << "only the container polls";
}

// A stop with latitude 0 ends both the pin list and the route at that stop. In {6, 2, {0, 4}},
// stops 0 and 1 get pins, stop 2 stops the list, and no end pin (type 1) is made. {6, 0, {}} gives
// nothing at all, and a single stop gets only the start pin.
TEST_F(LineBusMapViewCtrlTest, StopsWithoutAPositionEndThePinsAndTheRoute) {
  struct Case {
    int stops;
    int zeroAt;  // -1: none
    std::vector<int64_t> types;
  };
  const std::vector<Case> cases = {
      {6, 2, {0, 4}}, {6, 0, {}}, {1, -1, {0}}, {0, -1, {}}, {4, -1, {0, 4, 4, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("stops " + std::to_string(c.stops) + ", no position at " + std::to_string(c.zeroAt));
    auto line = syntheticLine(c.stops, 0);
    line.lineCode = 900;
    // Only the latitude is zeroed and the longitude stays at -74.10, so one zero coordinate is
    // enough to end the list.
    if (c.zeroAt >= 0) line.stations[static_cast<size_t>(c.zeroAt)].lat = 0.0;
    auto map = openMap(line);
    EXPECT_EQ(types(map->_staItems), c.types) << c.stops << "/" << c.zeroAt;
    // In every case the point count equals the pin count, so the route ends at the same stop as
    // the pins.
    EXPECT_EQ(polyline(*map)->pointCount(), c.types.size());
    if (c.types.empty()) {
      // With no pins, the map is never centred and stays at 0, 0.
      EXPECT_EQ(map->_mapView->centerCoordinate(), (platform::map::Coordinate2D{0, 0}));
    }
    nav_->popViewControllerAnimated(false);
  }
}

TEST_F(LineBusMapViewCtrlTest, BusPinsFollowEachReplyWithBusesAndTheRendererIsMadeOnce) {
  openDirect(118, 1);
  // This second map gets direction 1 straight from the container instead of through the map
  // button.
  auto map = openMap(container_->_line1);
  const auto first = map->_busItems;
  ASSERT_FALSE(first.empty());
  // A reply whose first bus has no longitude: every bus pin goes, none comes.
  map->_busData = {bus(1, 1, 3), bus(2, 1, 5)};
  // Only the first bus lacks a longitude, yet bus 2, which has a position, gets no pin either.
  map->_busData[0].lng = 0.0;
  map->drawBusLocationLayer();
  EXPECT_TRUE(map->_busItems.empty());
  // None of the old pins has a view any more, so all were taken off the map.
  for (const auto& pin : first) EXPECT_FALSE(map->_mapView->viewForAnnotation(pin.get()));
  // An empty reply keeps the pins; a tick during a request does nothing.
  map->timerFired();
  const auto kept = map->_busItems;
  ASSERT_FALSE(kept.empty());
  // An empty body clears _busData but leaves the very same pin objects in place.
  bus_.setFault(busdata::Server::kBusesPath, busdata::Fault::EmptyBody);
  map->timerFired();
  EXPECT_TRUE(map->_busData.empty());
  EXPECT_EQ(map->_busItems, kept);
  const size_t requests = busRequests().size();
  // While _requestFlag is set, a tick sends nothing.
  map->_requestFlag = true;
  map->timerFired();
  EXPECT_EQ(busRequests().size(), requests);
  // The same renderer for every overlay request.
  auto other = platform::map::Polyline::polylineWithPoints_count(nullptr, 0);
  auto r1 = map->mapView_viewForOverlay(*map->_mapView, map->_polyLine);
  auto r2 = map->mapView_viewForOverlay(*map->_mapView, other);
  // The renderer is made once and kept in _polylineView, then returned for whatever overlay asks.
  EXPECT_EQ(r1, r2);
  EXPECT_EQ(r1, map->_polylineView);
  EXPECT_EQ(r1->fillColor, platform::Color::cyanColor());
  EXPECT_EQ(r1->strokeColor, platform::Color::rgba(0, 0, 1, 0.7));
  EXPECT_EQ(r1->lineWidth, 5.0);
}

TEST_F(LineBusMapViewCtrlTest, WithoutALineTheMapNeitherPollsNorPins) {
  auto map = openMap(std::nullopt);
  // Without a line no timer is created at all, not merely left idle.
  EXPECT_FALSE(map->_timer);
  EXPECT_TRUE(map->_staItems.empty());
  advance(platform::Seconds(10));
  // No container is open here, so any bus request would have come from the map.
  EXPECT_TRUE(busRequests().empty());
}

}  // namespace
