/*
 * Checks routeAnnotationView, which chooses the view for a RouteAnnotation from its numeric type
 * and from whether the map shows a line or a route. A known type gets a reuse identifier and, for
 * most types, an image, with an offset that may stand the image's bottom on the point. An unknown
 * or absent type gives no view, so the map falls back to its default pin. The last test plugs the
 * function into a map delegate and shows views being reused by identifier and bound to the new
 * annotation.
 */
#include <gtest/gtest.h>

#include "AppTest.h"
#include "rows/RouteAnnotation.h"

using platform::map::MapView;
using rows::RouteAnnotation;
using rows::routeAnnotationView;
using rows::RouteMapKind;

namespace {

class RouteAnnotationTest : public testsupport::AppTest {
 protected:
  // Builds an annotation at a fixed place and title, so that only the type differs between cases.
  std::shared_ptr<RouteAnnotation> point(std::optional<int64_t> type) {
    auto a = std::make_shared<RouteAnnotation>();
    a->coordinate = {40.58, -74.15};
    a->title = "ELTINGVILLE/TRANSIT CENTER";
    a->type = type;
    return a;
  }
  // The map is 320 by 480, a screen-sized frame for the views to be made in.
  std::shared_ptr<MapView> map_ = std::make_shared<MapView>(platform::Rect(0, 0, 320, 480));
};

TEST_F(RouteAnnotationTest, ANewAnnotationHasNoTypeDegreeOrTitle) {
  RouteAnnotation a;
  EXPECT_FALSE(a.type);
  EXPECT_FALSE(a.degree);
  EXPECT_FALSE(a.title);
}

TEST_F(RouteAnnotationTest, TheViewFollowsTheTypeAndTheMap) {
  struct Case {
    std::optional<int64_t> type;
    RouteMapKind kind;
    const char* identifier;  // nullptr: the map's default pin
    const char* image;       // nullptr: no image
    bool bottomOnPoint;
  };
  // When bottomOnPoint is set, the view is lifted by half the image's height so the image's bottom
  // sits on the point: an image 30 high gets a y offset of -15. Type 5 gets an identifier but no
  // image, and types 4, 6, -1 and none get no view at all.
  const std::vector<Case> cases = {
      {0, RouteMapKind::LineMap, "start_node", "bustransfer_start", true},
      {1, RouteMapKind::RouteMap, "end_node", "bustransfer_finish", true},
      {2, RouteMapKind::LineMap, "bus_node", "sketch_busicon", true},
      {2, RouteMapKind::RouteMap, "bus_node", "bustransfer_busway", false},
      {3, RouteMapKind::RouteMap, "work_node", "bustransfer_walkway", false},
      {5, RouteMapKind::LineMap, "waypoint_node", nullptr, false},
      {4, RouteMapKind::LineMap, nullptr, nullptr, false},
      {6, RouteMapKind::RouteMap, nullptr, nullptr, false},
      {-1, RouteMapKind::RouteMap, nullptr, nullptr, false},
      {std::nullopt, RouteMapKind::LineMap, nullptr, nullptr, false},
  };
  for (const auto& c : cases) {
    // value_or(-99) only labels the case with no type in the trace.
    const std::string what =
        std::to_string(c.type.value_or(-99)) + (c.kind == RouteMapKind::LineMap ? " line" : " route");
    SCOPED_TRACE(what);
    auto a = point(c.type);
    auto v = routeAnnotationView(*map_, a, c.kind);
    // A case with no identifier expects no view; the map would then use its own pin.
    if (!c.identifier) {
      EXPECT_FALSE(v) << what;
      continue;
    }
    ASSERT_TRUE(v) << what;
    EXPECT_EQ(v->reuseIdentifier(), c.identifier) << what;
    EXPECT_EQ(v->annotation(), a) << what;
    EXPECT_TRUE(v->canShowCallout()) << what;
    if (c.image) {
      auto want = platform::Image::named(c.image);
      ASSERT_TRUE(want && v->image()) << what;
      EXPECT_EQ(v->image()->size(), want->size()) << what;
      EXPECT_EQ(v->centerOffset().y, c.bottomOnPoint ? -want->size().height / 2 : 0) << what;
    } else {
      EXPECT_FALSE(v->image()) << what;
    }
  }
}

// Type 2 is the one type whose image depends on the map kind.
TEST_F(RouteAnnotationTest, TheTwoBusImagesDiffer) {
  auto line = routeAnnotationView(*map_, point(2), RouteMapKind::LineMap);
  auto route = routeAnnotationView(*map_, point(2), RouteMapKind::RouteMap);
  ASSERT_TRUE(line && route && line->image() && route->image());
  EXPECT_NE(line->image(), route->image());
}

// A map screen's delegate: the default pin comes from the map when the
// function answers nothing; a view taken for reuse gets the new annotation.
class LineMapDelegate : public platform::ui::Object, public platform::map::MapViewDelegate {
 public:
  // Returns whatever the function gives, null included, so the map chooses the pin itself for
  // types with no view.
  std::shared_ptr<platform::map::AnnotationView> mapView_viewForAnnotation(
      MapView& map, const std::shared_ptr<platform::map::PointAnnotation>& a) override {
    return routeAnnotationView(map, a, RouteMapKind::LineMap);
  }
};

TEST_F(RouteAnnotationTest, OnTheMapViewsAreReusedAndStopsGetTheDefaultPin) {
  auto delegate = std::make_shared<LineMapDelegate>();
  map_->setDelegate(delegate);
  map_->setCenterCoordinate_animated({40.58, -74.15}, false);
  auto bus = point(2);
  auto stop = point(4);
  map_->addAnnotation(bus);
  map_->addAnnotation(stop);
  auto busView = map_->viewForAnnotation(bus.get());
  ASSERT_TRUE(busView);
  EXPECT_EQ(busView->reuseIdentifier(), "bus_node");
  // Type 4 gets no view from the function, so the map falls back to its PinAnnotationView.
  EXPECT_TRUE(std::dynamic_pointer_cast<platform::map::PinAnnotationView>(map_->viewForAnnotation(stop.get())));

  // Removing the bus frees its view, and the next annotation with the same identifier is given
  // that same view, now pointing at the new annotation.
  map_->removeAnnotation(bus);
  auto next = point(2);
  map_->addAnnotation(next);
  EXPECT_EQ(map_->viewForAnnotation(next.get()), busView) << "the bus view is reused";
  EXPECT_EQ(busView->annotation(), next);
}

}  // namespace
