#include <gtest/gtest.h>

#include "TripScreenTest.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "trip/screens/RouteMapDestination.h"

using namespace platform::map;
using trip::TransferBean;
using trip::TransferStation;
using trip::TransferStepsViewCtrl;

namespace {

// Stands in for the route map: it only keeps the route handed to it.
class RouteMapStandIn : public platform::ui::ViewController, public trip::RouteMapDestination {
 public:
  void setRoute(const std::optional<TransitRouteLine>& route) override { received = route; }
  std::optional<TransitRouteLine> received;
};

// Builds a step of the given type. Only type 0 gets a vehicle, so only the ride steps carry a line
// name.
TransitStep step(int type, const std::string& instruction) {
  TransitStep s;
  s.stepType = type;
  s.instruction = instruction;
  if (type == 0) s.vehicleInfo = VehicleInfo{"S40"};
  return s;
}

class TransferStepsViewCtrlTest : public TripScreenTest {
 protected:
  void registerMoreScreens() override {
    TripScreenTest::registerMoreScreens();
    platform::ui::ScreenRegistry::registerScreen("MapLineViewCtrl", [] { return std::make_shared<RouteMapStandIn>(); });
  }
  // Returns null when the registry does not make a TransferStepsViewCtrl. `fill` runs before the
  // push, so the fields are in place when the screen first appears and builds its rows.
  std::shared_ptr<TransferStepsViewCtrl> open(const std::function<void(TransferStepsViewCtrl&)>& fill) {
    auto steps =
        std::dynamic_pointer_cast<TransferStepsViewCtrl>(platform::ui::ScreenRegistry::make("TransferStepsViewCtrl"));
    if (!steps) return nullptr;
    fill(*steps);
    app_->navigationController()->pushViewController_animated(steps, false);
    app_->layout();
    return steps;
  }
  std::shared_ptr<TransferStepsViewCtrl> openPlan(const TransferBean& plan) {
    return open([&](TransferStepsViewCtrl& s) {
      s._sendType = trip::kLocalPlan;
      s._selectPlan = plan;
      s._start2 = plan.startSta;
      s._end2 = plan.endSta;
    });
  }
  std::shared_ptr<TransferStepsViewCtrl> openRoute(const TransitRouteLine& route) {
    return open([&](TransferStepsViewCtrl& s) {
      s._sendType = trip::kMapRoute;
      s._selectLine = route;
      s._start = std::make_shared<PoiInfo>(PoiInfo{"St. George Ferry", std::nullopt, {}});
      s._end = std::make_shared<PoiInfo>(PoiInfo{"Snug Harbor", std::nullopt, {}});
    });
  }
  // What a row shows: the images by name and the label texts, in order.
  struct Row {
    std::vector<const platform::Image*> images;
    std::vector<std::shared_ptr<platform::ui::Label>> labels;
  };
  // Returns an empty Row when the table gives no cell. Image views without an image are skipped,
  // and the cell's own textLabel is left out, so only the labels the screen adds are counted.
  static Row row(TransferStepsViewCtrl& s, int index) {
    Row out;
    auto cell = s._tableResult->cellForRowAtIndexPath({0, index});
    if (!cell) return out;
    for (const auto& v : cell->contentView()->subviews()) {
      if (auto image = std::dynamic_pointer_cast<platform::ui::ImageView>(v); image && image->image())
        out.images.push_back(image->image().get());
      if (auto label = std::dynamic_pointer_cast<platform::ui::Label>(v); label && label != cell->textLabel())
        out.labels.push_back(label);
    }
    return out;
  }
  // Returns the first plan with an intermediate station. If there is none, it returns a default
  // bean, whose empty passStation fails the assertion in the first test.
  static TransferBean statenIslandChange() {
    // A plan with one change that the search finds on Staten Island.
    auto plans = trip::TransferManager().searchTransfer("ELTINGVILLE/TRANSIT CENTER", "VICTORY BLVD/BAY ST");
    for (auto& p : plans)
      if (!p.passStation.empty()) return p;
    return {};
  }
};

TEST_F(TransferStepsViewCtrlTest, ALocalPlanShowsItsStepsBetweenStartAndDestination) {
  const TransferBean plan = statenIslandChange();
  ASSERT_FALSE(plan.passStation.empty());
  auto steps = openPlan(plan);
  ASSERT_TRUE(steps);
  EXPECT_FALSE(steps->navigationItem()->rightBarButtonItem) << "a local plan has no map";
  // Six rows: the start, the four legs of a one-change plan (bus, walk, bus, walk), and the
  // destination.
  ASSERT_EQ(steps->_tableResult->numberOfRowsInSection(0), 6);
  const auto built = trip::TransferManager().getTransferSteps(plan);
  EXPECT_EQ(steps->_selectLine2, built);
  auto start = row(*steps, 0);
  ASSERT_EQ(start.labels.size(), 1u);
  EXPECT_EQ(start.labels[0]->text(), "ELTINGVILLE/TRANSIT CENTER");
  EXPECT_EQ(start.images, (std::vector<const platform::Image*>{steps->_startIcon.get()}));
  const std::vector<platform::Image*> icons = {steps->_busIcon.get(), steps->_walkIcon.get(), steps->_busIcon.get(),
                                               steps->_walkIcon.get()};
  for (int i = 1; i <= 4; ++i) {
    auto r = row(*steps, i);
    ASSERT_EQ(r.labels.size(), 1u);
    EXPECT_EQ(r.labels[0]->text(), built.steps[static_cast<size_t>(i - 1)].description);
    EXPECT_EQ(r.labels[0]->numberOfLines(), 0) << "a step's sentence wraps";
    EXPECT_EQ(r.images,
              (std::vector<const platform::Image*>{icons[static_cast<size_t>(i - 1)], steps->_lineIcon.get()}));
    // Step rows have a fixed height of 60, whatever their text wraps to.
    EXPECT_EQ(steps->_tableResult->rectForRowAtIndexPath({0, i}).size.height, 60);
  }
  EXPECT_EQ(row(*steps, 5).labels[0]->text(), "VICTORY BLVD/BAY ST");

  // Built again at every appearance: after the stop table is emptied the legs count none.
  ASSERT_TRUE(steps->performSegueWithIdentifier("toMapLine", steps.get()));
  data::CityManager::getInstance()->getDBHelper()->getDB()->exec("DELETE FROM ZD_XX");
  ASSERT_TRUE(app_->goBack());
  EXPECT_NE(steps->_selectLine2, built);
  // With no stops stored, the rebuilt first leg reports zero stations passed and an empty
  // direction.
  EXPECT_NE(steps->_selectLine2->steps[0].description->find("（方向：）经过0站"), std::string::npos);
}

TEST_F(TransferStepsViewCtrlTest, ADirectPlanHasFourRows) {
  TransferBean plan;
  plan.startSta = "ELTINGVILLE/TRANSIT CENTER";
  plan.endSta = "RICHMOND AV/YUKON AV";
  const auto direct = trip::TransferManager().searchTransfer(*plan.startSta, *plan.endSta);
  ASSERT_FALSE(direct.empty());
  ASSERT_TRUE(direct[0].passStation.empty());
  auto steps = openPlan(direct[0]);
  ASSERT_TRUE(steps);
  // A plan without a change has two legs, so 2 + start + end = 4 rows.
  EXPECT_EQ(steps->_tableResult->numberOfRowsInSection(0), 4);
  EXPECT_EQ(row(*steps, 2).images.front(), steps->_walkIcon.get()) << "the arrival is on foot";
}

TEST_F(TransferStepsViewCtrlTest, AMapRouteShowsItsInstructionsAndOpensTheRouteMap) {
  TransitRouteLine route;
  route.steps = std::vector<TransitStep>{
      step(2, "步行到 St. George Ferry Terminal 公交站，约 200 米"),
      step(0, "乘坐S40路，经过12站，到达Snug Harbor站下车，全程约4公里，途中经过Richmond Terrace和Jersey St"),
      step(1, "乘坐SIR"), step(7, "未知的一步")};
  auto steps = openRoute(route);
  ASSERT_TRUE(steps);
  // Four route steps plus the start and destination rows.
  ASSERT_EQ(steps->_tableResult->numberOfRowsInSection(0), 6);
  EXPECT_EQ(row(*steps, 0).labels[0]->text(), "St. George Ferry");
  EXPECT_EQ(row(*steps, 5).labels[0]->text(), "Snug Harbor");
  auto walk = row(*steps, 1);
  EXPECT_EQ(walk.images.front(), steps->_walkIcon.get());
  auto bus = row(*steps, 2);
  EXPECT_EQ(bus.images.front(), steps->_busIcon.get());
  // The long bus instruction is kept to one line. The short "乘坐SIR" at row 3 is not cut.
  EXPECT_EQ(bus.labels[0]->numberOfLines(), 1) << "an instruction shows its first line only";
  EXPECT_TRUE(bus.labels[0]->isTruncated()) << "cut at its tail with …";
  EXPECT_FALSE(row(*steps, 3).labels[0]->isTruncated()) << "a line that fits is whole";
  EXPECT_EQ(row(*steps, 3).images.front(), steps->_busIcon.get()) << "a subway ride shows as a ride";
  // Step type 7 matches no step icon, so its row shows only the line image.
  EXPECT_EQ(row(*steps, 4).images, (std::vector<const platform::Image*>{steps->_lineIcon.get()}));
  EXPECT_TRUE(app_->writeSnapshot(snapshotPath("trip-route-steps.png")));

  // The map button: one while shown, gone when left, one again after the map.
  auto button = steps->navigationItem()->rightBarButtonItem;
  ASSERT_TRUE(button);
  EXPECT_EQ(button->systemItem(), platform::ui::BarButtonSystemItem::Bookmarks);
  // The bookmarks item is an icon, no English word on the bar.
  auto barButton = std::dynamic_pointer_cast<platform::ui::Button>(button->barView());
  ASSERT_TRUE(barButton);
  EXPECT_TRUE(barButton->currentImage());
  EXPECT_EQ(barButton->currentTitle(), "");
  EXPECT_FALSE(app_->showsText("Action"));
  button->press();
  auto map = std::dynamic_pointer_cast<RouteMapStandIn>(app_->topViewController());
  ASSERT_TRUE(map);
  // Pressing the button hands the screen's own route to the map screen.
  EXPECT_EQ(map->received, route);
  EXPECT_FALSE(steps->navigationItem()->rightBarButtonItem);
  ASSERT_TRUE(app_->goBack());
  ASSERT_TRUE(steps->navigationItem()->rightBarButtonItem);
  EXPECT_NE(steps->navigationItem()->rightBarButtonItem, button);
  ASSERT_TRUE(app_->goBack());
  // After leaving the steps screen its bar item is cleared.
  EXPECT_FALSE(steps->navigationItem()->rightBarButtonItem);
}

TEST_F(TransferStepsViewCtrlTest, EmptyRoutesAndAbsentPlans) {
  TransitRouteLine noSteps;
  noSteps.steps = std::vector<TransitStep>{};
  auto empty = openRoute(noSteps);
  ASSERT_TRUE(empty);
  // A route with no steps still shows the start and destination rows.
  EXPECT_EQ(empty->_tableResult->numberOfRowsInSection(0), 2);
  app_->goBack();
  // A local plan that was never set yields no rows at all.
  auto none = open([](TransferStepsViewCtrl& s) { s._sendType = trip::kLocalPlan; });
  ASSERT_TRUE(none);
  EXPECT_EQ(none->_tableResult->numberOfRowsInSection(0), 0);
  app_->goBack();
  // A send type other than local plan or map route also yields no rows.
  auto other = open([](TransferStepsViewCtrl& s) { s._sendType = 9; });
  EXPECT_EQ(other->_tableResult->numberOfRowsInSection(0), 0);
}

TEST_F(TransferStepsViewCtrlTest, ReusedCellsShowOnlyTheirOwnRow) {
  TransitRouteLine route;
  // Engages the optional with an empty vector, so push_back has a list to add to.
  route.steps.emplace();
  // Thirty steps alternating bus (even i) and walk (odd i) give 32 rows, indices 0 to 31.
  for (int i = 0; i < 30; ++i) route.steps->push_back(step(i % 2 == 0 ? 0 : 2, "第" + std::to_string(i + 1) + "步"));
  auto steps = openRoute(route);
  ASSERT_TRUE(steps);
  auto& table = *steps->_tableResult;
  // Scrolling to the last row takes cells off screen, so rows near the end are drawn in reused
  // cells.
  table.scrollToRowAtIndexPath_atScrollPosition_animated({0, 31}, platform::ui::TableViewScrollPosition::Bottom, false);
  app_->layout();
  EXPECT_GT(table.reusePoolSize() + table.visibleCells().size(), 0u);
  auto last = row(*steps, 31);
  ASSERT_EQ(last.labels.size(), 1u);
  EXPECT_EQ(last.labels[0]->text(), "Snug Harbor");
  // The destination row must show only the end icon, with no step icon left over from a reused
  // cell.
  EXPECT_EQ(last.images, (std::vector<const platform::Image*>{steps->_endIcon.get()}));
  auto r = row(*steps, 30);
  ASSERT_EQ(r.labels.size(), 1u);
  EXPECT_EQ(r.labels[0]->text(), "第30步");
  // Row 30 is step i = 29, a walk, so it shows its step icon and the line image.
  EXPECT_EQ(r.images.size(), 2u);
}

}  // namespace
