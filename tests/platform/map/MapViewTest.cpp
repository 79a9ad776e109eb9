#include <gtest/gtest.h>

#include "AppTest.h"
#include "platform/graphics/Image.h"
#include "platform/map/MapView.h"
#include "platform/ui/App.h"
#include "platform/ui/NavigationController.h"

using namespace platform::map;
using platform::ui::App;
using platform::ui::NavigationController;
using platform::ui::ViewController;

namespace {

// A point with a kind, as the map screens make them.
class KindAnnotation : public PointAnnotation {
 public:
  std::optional<int> type;
};

class MapScreen : public ViewController, public MapViewDelegate {
 public:
  std::shared_ptr<MapView> map;
  int made = 0;
  void viewDidLoad() override {
    map = std::make_shared<MapView>(platform::Rect(0, 64, 320, 504));
    map->setDelegate(this);
    map->setCenterCoordinate_animated({31.30, 120.60}, false);
    view()->addSubview(map);
  }
  std::shared_ptr<AnnotationView> mapView_viewForAnnotation(MapView& mv,
                                                            const std::shared_ptr<PointAnnotation>& a) override {
    auto k = std::dynamic_pointer_cast<KindAnnotation>(a);
    if (!k || !k->type || *k->type != 0) return nullptr;  // the default pin
    auto v = mv.dequeueReusableAnnotationViewWithIdentifier("start_node");
    if (!v) {
      v = std::make_shared<AnnotationView>(a, "start_node");
      ++made;
    }
    v->setAnnotation(a);
    v->setImage(platform::Image::named("bustransfer_start"));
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
  for (std::optional<int> type : {std::optional<int>(4), std::optional<int>(6), std::optional<int>()}) {
    auto a = point(31.3, 120.6, type, "站");
    screen->map->addAnnotation(a);
    EXPECT_TRUE(std::dynamic_pointer_cast<PinAnnotationView>(screen->map->viewForAnnotation(a.get())));
  }
  EXPECT_EQ(screen->map->annotations().size(), 3u);
  screen->map->removeAnnotations(screen->map->annotations());
  EXPECT_TRUE(screen->map->annotations().empty());
  EXPECT_EQ(screen->map->dequeueReusableAnnotationViewWithIdentifier(""), nullptr);
}

TEST_F(MapViewTest, ATapShowsTheTitleInACallout) {
  auto screen = std::make_shared<MapScreen>();
  App app(NavigationController::withRoot(screen));
  auto a = point(31.30, 120.60, 0, "苏州站");
  screen->map->addAnnotation(a);
  EXPECT_TRUE(app.tapView(screen->map->viewForAnnotation(a.get())));
  EXPECT_TRUE(app.showsText("callout: 苏州站"));
}

TEST_F(MapViewTest, TheMapDrawsTheAnnotationImages) {
  auto screen = std::make_shared<MapScreen>();
  App app(NavigationController::withRoot(screen));
  screen->map->addAnnotation(point(31.30, 120.60, 0, "起点"));
  screen->map->addAnnotation(point(31.305, 120.61, 4, "中间站"));
  const auto path = testsupport::buildDir() / "ui-map.png";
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
  const auto p = map.convertCoordinateToPoint({31.31, 120.62});
  EXPECT_GT(p.x, 160);
  EXPECT_LT(p.y, 240);
  const auto c = map.convertPointToCoordinate(p);
  EXPECT_NEAR(c.latitude, 31.31, 1e-9);
  EXPECT_NEAR(c.longitude, 120.62, 1e-9);
}

}  // namespace
