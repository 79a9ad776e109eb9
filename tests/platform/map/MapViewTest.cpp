/*
 * Tests MapView inside a screen run by a navigation controller. MapScreen builds the map in
 * viewDidLoad, sets itself as delegate, and supplies two kinds of view. Points of kind 0 get a
 * reusable "start_node" image view, polylines get a styled line view, and any other point falls
 * back to the default pin. The tests check reuse by identifier, tap-driven callouts, overlay
 * drawing, base map dots, PNG output, and conversion between geographic, planar and view
 * coordinates. Rendered images are twice the point size (a 320×480 map writes 640×960 pixels), so
 * pixel reads double point coordinates. For example, the map centre at (160, 316) in the window is
 * read at pixel (320, 632).
 */
#include <gtest/gtest.h>

#include "AppTest.h"
#include "platform/graphics/Image.h"
#include "platform/map/CoordinateConversion.h"
#include "platform/map/MapGeometry.h"
#include "platform/map/MapView.h"
#include "platform/ui/App.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"

using namespace platform::map;
using platform::ui::App;
using platform::ui::NavigationController;
using platform::ui::ViewController;

namespace {

// A point with a kind, as the map screens make them.
class KindAnnotation : public PointAnnotation {
 public:
  // An absent type, like types 4 and 6, gets the default pin.
  std::optional<int> type;
};

class MapScreen : public ViewController, public MapViewDelegate {
 public:
  std::shared_ptr<MapView> map;
  int made = 0;
  int overlayViewsMade = 0;
  // Returning null for anything that is not a Polyline leaves that overlay without a view from
  // this delegate. overlayViewsMade shows how often the map asked.
  std::shared_ptr<OverlayView> mapView_viewForOverlay(MapView&, const std::shared_ptr<Overlay>& overlay) override {
    if (!std::dynamic_pointer_cast<Polyline>(overlay)) return nullptr;
    ++overlayViewsMade;
    auto v = std::make_shared<PolylineView>(overlay);
    v->fillColor = platform::Color::cyanColor();
    v->strokeColor = platform::Color::rgba(0, 0, 1, 0.7);
    v->lineWidth = 5;
    return v;
  }
  void viewDidLoad() override {
    // The frame starts at y 64 and is 504 high. Its centre is therefore (160, 252) within the map
    // and (160, 316) in the window.
    map = std::make_shared<MapView>(platform::Rect(0, 64, 320, 504));
    map->setDelegate(this);
    map->setCenterCoordinate_animated({31.30, 120.60}, false);
    view()->addSubview(map);
  }
  std::shared_ptr<AnnotationView> mapView_viewForAnnotation(MapView& mv,
                                                            const std::shared_ptr<PointAnnotation>& a) override {
    auto k = std::dynamic_pointer_cast<KindAnnotation>(a);
    // Only kind 0 gets a custom view. A null return makes the map use its default pin.
    if (!k || !k->type || *k->type != 0) return nullptr;  // the default pin
    // A removed view with this identifier is reused when one is waiting. made counts only views
    // built new, which is how the first test proves reuse.
    auto v = mv.dequeueReusableAnnotationViewWithIdentifier("start_node");
    if (!v) {
      v = std::make_shared<AnnotationView>(a, "start_node");
      ++made;
    }
    // A reused view may still hold the annotation it showed before, so the current one is set each
    // time.
    v->setAnnotation(a);
    v->setImage(platform::Image::named("bustransfer_start"));
    // Moving the view up by half its height puts the image's bottom centre on the point. The first
    // test checks this as a maxY of 252.
    v->setCenterOffset({0, -v->frame().height() / 2});
    v->setCanShowCallout(true);
    return v;
  }
};

std::shared_ptr<KindAnnotation> point(double lat, double lng, std::optional<int> type, const std::string& title) {
  auto a = std::make_shared<KindAnnotation>();
  a->coordinate = {lat, lng};
  a->type = type;
  a->title = title;
  return a;
}

class MapViewTest : public testsupport::AppTest {};

// Removing the start annotation returns its view for reuse. The next kind-0 point gets that same
// view, rebound to the new annotation, and made stays 1.
TEST_F(MapViewTest, TheDelegateGivesViewsAndRemovedViewsAreReusedByIdentifier) {
  auto screen = std::make_shared<MapScreen>();
  App app(NavigationController::withRoot(screen));
  auto start = point(31.30, 120.60, 0, "起点站");
  screen->map->addAnnotation(start);
  auto v = screen->map->viewForAnnotation(start.get());
  ASSERT_TRUE(v);
  EXPECT_EQ(v->reuseIdentifier(), "start_node");
  ASSERT_TRUE(v->image()) << "the bundle image";
  // Bottom centre on the point: the centre of the map view.
  EXPECT_NEAR(v->frame().maxY(), 252, 1e-9);
  EXPECT_NEAR(v->frame().midX(), 160, 1e-9);
  screen->map->removeAnnotation(start);
  EXPECT_EQ(screen->map->viewForAnnotation(start.get()), nullptr);
  auto again = point(31.31, 120.61, 0, "另一站");
  screen->map->addAnnotation(again);
  EXPECT_EQ(screen->made, 1);
  EXPECT_EQ(screen->map->viewForAnnotation(again.get()), v) << "the same view, reused";
  EXPECT_EQ(v->annotation(), again);
}

TEST_F(MapViewTest, KindsWithoutAViewGetTheDefaultPin) {
  auto screen = std::make_shared<MapScreen>();
  App app(NavigationController::withRoot(screen));
  // The third value is an absent type, which gets the default pin like 4 and 6.
  for (std::optional<int> type : {std::optional<int>(4), std::optional<int>(6), std::optional<int>()}) {
    SCOPED_TRACE("type " + testing::PrintToString(type));
    auto a = point(31.3, 120.6, type, "站");
    screen->map->addAnnotation(a);
    EXPECT_TRUE(std::dynamic_pointer_cast<PinAnnotationView>(screen->map->viewForAnnotation(a.get())));
  }
  EXPECT_EQ(screen->map->annotations().size(), 3u);
  screen->map->removeAnnotations(screen->map->annotations());
  EXPECT_TRUE(screen->map->annotations().empty());
  // No view is waiting under the empty identifier, so nothing is dequeued.
  EXPECT_EQ(screen->map->dequeueReusableAnnotationViewWithIdentifier(""), nullptr);
}

// Tapping a pin opens its callout and moves the view to the front. The callout box sits above the
// view, so maxY is negative in the view's own coordinates.
TEST_F(MapViewTest, ATapShowsTheTitleInACalloutDrawnAboveThePin) {
  auto screen = std::make_shared<MapScreen>();
  App app(NavigationController::withRoot(screen));
  auto a = point(31.30, 120.60, 0, "苏州站"), b = point(31.302, 120.603, 4, "观前街");
  screen->map->addAnnotation(a);
  screen->map->addAnnotation(b);
  auto view = screen->map->viewForAnnotation(a.get());
  const auto before = platform::ui::Renderer::render(*app.window());
  EXPECT_TRUE(app.tapView(view));
  EXPECT_TRUE(app.showsText("callout: 苏州站"));
  EXPECT_EQ(screen->map->subviews().back(), view) << "in front of the other pins";

  // The callout's box is drawn above the pin: white where the map was.
  const auto after = platform::ui::Renderer::render(*app.window());
  const platform::Rect box = view->calloutFrame();
  // The point is taken 2 points below the box's top edge and converted to the window. It is then
  // doubled to a pixel, where the map's colour must have turned near-white.
  const platform::Point mid = view->convertPointToWindow({box.midX(), box.minY() + 2});
  EXPECT_LT(box.maxY(), 0) << "above the view";
  const auto was = before->pixelAt(int(mid.x * 2), int(mid.y * 2));
  const auto now = after->pixelAt(int(mid.x * 2), int(mid.y * 2));
  EXPECT_NE(was.r, now.r);
  EXPECT_GT(now.r, 240);
  EXPECT_GT(now.b, 240);

  // Another pin's callout closes this one; a tap on the bare map closes all.
  EXPECT_TRUE(app.tapView(screen->map->viewForAnnotation(b.get())));
  EXPECT_FALSE(view->isCalloutShown());
  EXPECT_TRUE(app.showsText("callout: 观前街"));
  // (20, 500) is inside the map but away from both pins, which are near the centre (160, 316).
  app.tap({20, 500});
  EXPECT_FALSE(app.showsText("callout:"));
}

TEST_F(MapViewTest, APolylineOverlayIsDrawnByTheViewTheDelegateGives) {
  auto screen = std::make_shared<MapScreen>();
  App app(NavigationController::withRoot(screen));
  // A line across the map's centre, from west to east.
  std::vector<MapPoint> points = {MapPointForCoordinate({31.30, 120.59}), MapPointForCoordinate({31.30, 120.61})};
  auto line = Polyline::polylineWithPoints_count(points.data(), points.size());
  EXPECT_EQ(line->pointCount(), 2u);
  // The second add is ignored. The delegate is asked for a view once, so overlayViewsMade stays 1.
  screen->map->addOverlay(line);
  screen->map->addOverlay(line);
  EXPECT_EQ(screen->map->overlays().size(), 1u) << "an overlay is on the map once";
  EXPECT_EQ(screen->overlayViewsMade, 1);
  auto view = std::dynamic_pointer_cast<PolylineView>(screen->map->viewForOverlay(line.get()));
  ASSERT_TRUE(view);
  EXPECT_EQ(view->overlay(), line);

  // The map's centre is (160, 316) in the window: blue there, map colour above.
  auto image = platform::ui::Renderer::render(*app.window());
  // 40 pixels up is 20 points above the line, where the plain map colour must remain.
  auto on = image->pixelAt(320, 632), off = image->pixelAt(320, 632 - 40);
  EXPECT_GT(on.b, 200);
  EXPECT_LT(on.r, 140);
  EXPECT_GT(off.r, 200);

  screen->map->removeOverlay(line);
  EXPECT_TRUE(screen->map->overlays().empty());
  EXPECT_EQ(screen->map->viewForOverlay(line.get()), nullptr);
  image = platform::ui::Renderer::render(*app.window());
  EXPECT_GT(image->pixelAt(320, 632).r, 200) << "gone from the drawing";

  // Lines of no or one point are valid overlays, with their views, that draw
  // nothing: the map looks as it did without them.
  const std::string without = image->pngData();
  auto empty = Polyline::polylineWithPoints_count(nullptr, 0);
  EXPECT_EQ(empty->pointCount(), 0u);
  auto single = Polyline::polylineWithPoints_count(points.data(), 1);
  EXPECT_EQ(single->pointCount(), 1u);
  screen->map->addOverlay(empty);
  screen->map->addOverlay(single);
  EXPECT_EQ(screen->map->overlays().size(), 2u);
  EXPECT_TRUE(screen->map->viewForOverlay(empty.get()));
  EXPECT_TRUE(screen->map->viewForOverlay(single.get()));
  EXPECT_EQ(platform::ui::Renderer::render(*app.window())->pngData(), without);
}

TEST_F(MapViewTest, TheMapDrawsItsBaseMapPointsFaintlyAndWritesItselfToAPng) {
  MapView map(platform::Rect(0, 0, 320, 480));
  map.setCenterCoordinate_animated({40.60, -74.10}, false);
  // The third point lies far outside the view. Only the first, at the centre, is sampled.
  map.setBaseMapPoints({{40.60, -74.10}, {40.61, -74.09}, {10.0, 10.0}});
  const auto path = testsupport::screenshotPath("map-base.png");
  ASSERT_TRUE(map.writePNG(path));
  auto image = platform::Image::fromFile(path);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixelWidth(), 640);
  EXPECT_EQ(image->pixelHeight(), 960);
  const auto dot = image->pixelAt(320, 480), plain = image->pixelAt(100, 100);
  // The dot is darker in red than plain map but above 120, so it is drawn faintly.
  EXPECT_LT(dot.r, plain.r) << "a dot at the centre";
  EXPECT_GT(dot.r, 120) << "but a faint one";
}

TEST_F(MapViewTest, TheCoordinateConversionIsTheIdentityThroughItsTwoCalls) {
  // Each coordinate goes through convertCoordinate and comes back through
  // decodeConvertedCoordinate unchanged, including (0, 0).
  for (Coordinate2D c : {Coordinate2D{40.6437, -74.0736}, Coordinate2D{0, 0}, Coordinate2D{31.3, 120.6}}) {
    SCOPED_TRACE(std::to_string(c.latitude) + "," + std::to_string(c.longitude));
    const auto converted = convertCoordinate(c, CoordinateType::GPS);
    EXPECT_EQ(decodeConvertedCoordinate(converted), c);
  }
}

TEST_F(MapViewTest, PlanarMapPointsRoundTripAndGrowEastAndSouth) {
  const Coordinate2D stGeorge{40.6437, -74.0736}, tottenville{40.5126, -74.2517};
  const MapPoint a = MapPointForCoordinate(stGeorge), b = MapPointForCoordinate(tottenville);
  EXPECT_LT(b.x, a.x) << "west is smaller";
  EXPECT_GT(b.y, a.y) << "south is larger";
  const Coordinate2D back = CoordinateForMapPoint(a);
  EXPECT_NEAR(back.latitude, stGeorge.latitude, 1e-9);
  EXPECT_NEAR(back.longitude, stGeorge.longitude, 1e-9);
  // (0, 0) maps to the middle of the planar world, half of kMapWorldSize on each axis.
  EXPECT_NEAR(MapPointForCoordinate({0, 0}).x, kMapWorldSize / 2, 1e-6);
  EXPECT_NEAR(MapPointForCoordinate({0, 0}).y, kMapWorldSize / 2, 1e-6);
}

TEST_F(MapViewTest, TheScreenTellsTheMapWhenItAppearsAndGoes) {
  MapView map(platform::Rect(0, 0, 320, 480));
  EXPECT_FALSE(map.isActive());
  // viewWillAppear sets the map active, and viewWillDisappear clears it.
  map.viewWillAppear();
  EXPECT_TRUE(map.isActive());
  map.viewWillDisappear();
  EXPECT_FALSE(map.isActive());
}

TEST_F(MapViewTest, TheMapDrawsTheAnnotationImages) {
  auto screen = std::make_shared<MapScreen>();
  App app(NavigationController::withRoot(screen));
  screen->map->addAnnotation(point(31.30, 120.60, 0, "起点"));
  screen->map->addAnnotation(point(31.305, 120.61, 4, "中间站"));
  const auto path = testsupport::screenshotPath("ui-map.png");
  ASSERT_TRUE(app.writeSnapshot(path));
  auto image = platform::Image::fromFile(path);
  ASSERT_TRUE(image);
  // The start image stands on the map's centre (160, 316): its green head,
  // beside the white dot, is 24 points up.
  auto head = image->pixelAt(320 + 15, 632 - 48);
  EXPECT_GT(head.g, 120);
  EXPECT_LT(head.r, 100);
}

TEST_F(MapViewTest, CoordinatesAndPointsConvertBothWays) {
  MapView map(platform::Rect(0, 0, 320, 480));
  map.setCenterCoordinate_animated({31.3, 120.6}, false);
  // A point north-east of the centre falls right of x 160 and above y 240 in a 320×480 view, and
  // converts back within 1e-9.
  const auto p = map.convertCoordinateToPoint({31.31, 120.62});
  EXPECT_GT(p.x, 160);
  EXPECT_LT(p.y, 240);
  const auto c = map.convertPointToCoordinate(p);
  EXPECT_NEAR(c.latitude, 31.31, 1e-9);
  EXPECT_NEAR(c.longitude, 120.62, 1e-9);
}

}  // namespace
