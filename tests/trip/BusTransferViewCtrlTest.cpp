/*
 * Tests for BusTransferViewCtrl, the list of plans between two places, in its two kinds: local
 * plans (`kLocalPlan`, `_resultList2`, no preference control) and map routes (`kMapRoute`,
 * `_resultList`, with a three-part segment control). The fixture makes the screen through
 * ScreenRegistry and fills its fields before pushing it, as an opener would. `serve` installs a
 * ScriptedMapService that records every route search and answers from a queue. Tapping a row
 * pushes TransferStepsViewCtrl with the chosen plan or route. Tapping a segment searches again
 * with that segment's policy and swaps in the rows of a good answer.
 */
#include <gtest/gtest.h>

#include "TripScreenTest.h"
#include "platform/map/ScriptedMapService.h"
#include "platform/ui/PickerView.h"

using namespace platform::map;
using trip::BusTransferViewCtrl;
using trip::TransferBean;
using trip::TransferStation;
using trip::TransferStepsViewCtrl;

namespace {

// A transit route made by hand: bus steps by line name, "walk" and "subway".
TransitRouteLine route(const std::vector<std::string>& legs) {
  // `steps` is optional; `emplace` makes it present so each leg can be pushed. A default-made
  // TransitRouteLine, like the fourth route in the numbering test, keeps it absent.
  TransitRouteLine r;
  r.steps.emplace();
  for (const auto& leg : legs) {
    TransitStep step;
    // "walk" and "subway" are keywords; any other leg is a bus line name, used verbatim as vehicle
    // and instruction, so "12路" gives the instruction "乘坐12路".
    if (leg == "walk") {
      step.stepType = static_cast<int>(TransitStepType::Walking);
      step.instruction = "步行200米";
    } else if (leg == "subway") {
      step.stepType = static_cast<int>(TransitStepType::Subway);
      step.vehicleInfo = VehicleInfo{"SIR"};
      step.instruction = "乘坐SIR";
    } else {
      step.stepType = static_cast<int>(TransitStepType::Bus);
      step.vehicleInfo = VehicleInfo{leg};
      step.instruction = "乘坐" + leg;
    }
    r.steps->push_back(step);
  }
  return r;
}

// A plan from A to B on line `first`; with `change` it gets a change station C and one pass
// station on `second`, which may be absent so a change line without a name can be tested.
TransferBean localPlan(const std::string& first, std::optional<std::string> second = std::nullopt,
                       bool change = false) {
  TransferBean p;
  p.startSta = "A";
  p.endSta = "B";
  p.lineCode = 12;
  p.lineName = first;
  p.sxx = 0;
  if (change) {
    p.zd = 3;
    p.zdname = "C";
    p.passStation.push_back(TransferStation{5, second, 1, 4, std::nullopt});
  }
  return p;
}

class BusTransferViewCtrlTest : public TripScreenTest {
 protected:
  void TearDown() override {
    // Removes the scripted service so it can't answer in a later test.
    MapService::install(nullptr);
    TripScreenTest::TearDown();
  }
  // Opens the list with "toTransferView2" or "toTransferView" filled as the openers do.
  std::shared_ptr<BusTransferViewCtrl> openLocal(std::vector<TransferBean> plans) {
    return open([&](BusTransferViewCtrl& list) {
      list._sendType = trip::kLocalPlan;
      list._resultList2 = std::move(plans);
      list._start2 = "ELTINGVILLE/TRANSIT CENTER";
      list._end2 = "VICTORY BLVD/BAY ST";
    });
  }
  std::shared_ptr<BusTransferViewCtrl> openRoutes(std::vector<TransitRouteLine> routes, bool withOption = true) {
    return open([&](BusTransferViewCtrl& list) {
      list._sendType = trip::kMapRoute;
      list._resultList = std::move(routes);
      list._start = std::make_shared<PoiInfo>(PoiInfo{"St. George Ferry", std::nullopt, {40.64, -74.07}});
      list._end = std::make_shared<PoiInfo>(PoiInfo{"Snug Harbor", std::nullopt, {40.64, -74.10}});
      if (withOption) {
        // Kept by the fixture so a test can see that the list writes its policy into this same
        // object.
        option_ = std::make_shared<TransitRoutePlanOption>();
        option_->from.name = "St. George Ferry";
        option_->to.name = "Snug Harbor";
        list._transitRouteSearchOption = option_;
      }
    });
  }
  std::shared_ptr<BusTransferViewCtrl> open(const std::function<void(BusTransferViewCtrl&)>& fill) {
    // The dynamic cast gives null if the registry makes no screen or another type; callers ASSERT
    // on the result.
    auto list =
        std::dynamic_pointer_cast<BusTransferViewCtrl>(platform::ui::ScreenRegistry::make("BusTransferViewCtrl"));
    if (!list) return nullptr;
    // Fields are filled before the push and layout, so the screen's first layout already sees its
    // kind and data.
    fill(*list);
    app_->navigationController()->pushViewController_animated(list, false);
    app_->layout();
    return list;
  }
  // A route service that answers each search with the next canned answer.
  void serve(std::vector<TransitRouteAnswer> answers) {
    answers_ = std::move(answers);
    auto kit = std::make_shared<ScriptedMapService>();
    // Each option is recorded before answering; an empty queue gives nullopt, which the last test
    // treats as the service refusing the request, so no answer ever arrives.
    kit->onRoute = [this](const TransitRoutePlanOption& o) -> std::optional<TransitRouteAnswer> {
      asked_.push_back(o);
      if (answers_.empty()) return std::nullopt;
      auto a = answers_.front();
      answers_.erase(answers_.begin());
      return a;
    };
    MapService::install(kit);
  }
  bool spinning(const BusTransferViewCtrl& list) const {
    // Spinning means the wait view exists, is still in the view hierarchy and animates; a removed
    // or stopped view counts as idle.
    return list._waitView && list._waitView->superview() && list._waitView->isAnimating();
  }
  void tapSegment(BusTransferViewCtrl& list, int index) {
    auto seg = list._segmentCtrl;
    // Taps the centre of one of three equal segments; with a width of 300, index 2 taps x = 250.
    const double w = seg->bounds().width() / 3;
    app_->tap(seg->convertPointToWindow({w * index + w / 2, seg->bounds().height() / 2}));
  }

  std::shared_ptr<TransitRoutePlanOption> option_;
  std::vector<TransitRouteAnswer> answers_;
  std::vector<TransitRoutePlanOption> asked_;
};

// Names without "路" get it appended, names holding it anywhere stay: "12" gives "12路", "路12"
// stays. An absent change line leaves nothing after "--", and the rewrite is stored in the plans
// themselves.
TEST_F(BusTransferViewCtrlTest, LocalPlansShowTheirLinesWithRoadOnceAndHandThemOn) {
  auto list = openLocal({localPlan("12"), localPlan("12", "5路", true), localPlan("S78路", std::nullopt, true),
                         localPlan("路12", "S40", true)});
  ASSERT_TRUE(list);
  // With no segment control the table starts at the top and fills the whole view.
  EXPECT_FALSE(list->_segmentCtrl) << "no preferences for local plans";
  EXPECT_EQ(list->_tableResult->frame().y(), 0);
  EXPECT_EQ(list->_tableResult->frame().maxY(), list->view()->bounds().height()) << "every row reachable";
  EXPECT_TRUE(app_->showsText("ELTINGVILLE/TRANSIT CENTER"));
  EXPECT_TRUE(app_->showsText("VICTORY BLVD/BAY ST"));
  const std::vector<std::string> rows = {"12路", "12路--5路", "S78路--", "路12--S40路"};
  EXPECT_EQ(visibleTexts(*list->_tableResult), rows);
  // A second reload shows the same rows, so a name that already got "路" doesn't get it twice.
  list->_tableResult->reloadData();
  EXPECT_EQ(visibleTexts(*list->_tableResult), rows) << "路 is appended once, however often a row shows";
  EXPECT_EQ((*list->_resultList2)[1].passStation[0].lineName, "5路");
  EXPECT_FALSE((*list->_resultList2)[2].passStation[0].lineName);

  ASSERT_TRUE(app_->tapRow(*list->_tableResult, {0, 1}));
  auto steps = std::dynamic_pointer_cast<TransferStepsViewCtrl>(app_->topViewController());
  ASSERT_TRUE(steps);
  EXPECT_EQ(steps->_sendType, trip::kLocalPlan);
  EXPECT_EQ(steps->_selectPlan->lineName, "12路");
  EXPECT_EQ(steps->_selectPlan->passStation[0].lineName, "5路");
  EXPECT_EQ(steps->_start2, "ELTINGVILLE/TRANSIT CENTER");
  EXPECT_EQ(steps->_end2, "VICTORY BLVD/BAY ST");
  EXPECT_FALSE(steps->_selectLine);
}

// Selections are checked against the current data: a row past the shrunken list, a negative row,
// an absent list or an unknown kind all give zero rows and push nothing.
TEST_F(BusTransferViewCtrlTest, AStaleOrAbsentSelectionDoesNothing) {
  auto list = openLocal({localPlan("12"), localPlan("7")});
  ASSERT_TRUE(list);
  // The list shrank after the row was shown.
  list->_resultList2->pop_back();
  list->tableView_didSelectRowAtIndexPath(*list->_tableResult, {0, 1});
  list->tableView_didSelectRowAtIndexPath(*list->_tableResult, {0, -1});
  EXPECT_EQ(app_->topViewController(), list);
  list->_resultList2.reset();
  EXPECT_EQ(list->tableView_numberOfRowsInSection(*list->_tableResult, 0), 0);
  list->tableView_didSelectRowAtIndexPath(*list->_tableResult, {0, 0});
  EXPECT_EQ(app_->topViewController(), list);
  list->_sendType = 7;  // neither kind
  list->_resultList2 = std::vector<TransferBean>{localPlan("12")};
  EXPECT_EQ(list->tableView_numberOfRowsInSection(*list->_tableResult, 0), 0);
  list->tableView_didSelectRowAtIndexPath(*list->_tableResult, {0, 0});
  EXPECT_EQ(app_->topViewController(), list);
}

// Rows are numbered by position plus one; a route with no bus step, or with no steps, shows an
// empty row but keeps its number, so S40 is "3." after an empty second row.
TEST_F(BusTransferViewCtrlTest, MapRoutesAreNumberedWithTheirBusLines) {
  auto list = openRoutes(
      {route({"12路", "walk", "5路"}), route({"walk", "subway", "walk"}), route({"S40"}), TransitRouteLine{}});
  ASSERT_TRUE(list);
  EXPECT_EQ(visibleTexts(*list->_tableResult), (std::vector<std::string>{"1. 12路--5路", "", "3. S40", ""}));
  EXPECT_EQ(list->_segmentCtrl->selectedSegmentIndex(), 0);
  // The table starts below the segment control, 32 points down.
  EXPECT_EQ(list->_tableResult->frame().y(), 32);
  EXPECT_TRUE(app_->showsText("St. George Ferry"));
  EXPECT_TRUE(app_->showsText("较快捷"));
  EXPECT_TRUE(app_->writeSnapshot(snapshotPath("trip-routes.png")));
  ASSERT_TRUE(app_->tapRow(*list->_tableResult, {0, 0}));
  auto steps = std::dynamic_pointer_cast<TransferStepsViewCtrl>(app_->topViewController());
  ASSERT_TRUE(steps);
  EXPECT_EQ(steps->_sendType, trip::kMapRoute);
  EXPECT_EQ(steps->_selectLine, route({"12路", "walk", "5路"})) << "as the kit gave it";
  EXPECT_EQ(steps->_start, list->_start);
  EXPECT_FALSE(steps->_selectPlan);
}

// Segments 1, 2 and 0 search with policies 5, 4 and 3. The third queued answer carries error 4 and
// must leave the rows alone; the fourth is the one that arrives while the steps screen covers the
// list.
TEST_F(BusTransferViewCtrlTest, PreferencesSearchAgainWithTheirPolicy) {
  // Every search must carry this city name.
  data::ConstData::setCurCityName("Staten Island");
  TransitRouteResult faster;
  faster.routes = std::vector<TransitRouteLine>{route({"S62"})};
  TransitRouteResult fewer;
  fewer.routes = std::vector<TransitRouteLine>{route({"S46"}), route({"S48"})};
  serve({{faster, 0}, {fewer, 0}, {{}, 4}, {faster, 0}});
  auto list = openRoutes({route({"S40"})});
  ASSERT_TRUE(list);
  EXPECT_TRUE(asked_.empty()) << "no search when the list opens";

  tapSegment(*list, 1);
  EXPECT_TRUE(spinning(*list));
  // Answers come on a later turn of the run loop, so the indicator still turns right after the tap
  // and stops once time advances.
  advance(platform::Seconds(0));
  EXPECT_FALSE(spinning(*list));
  EXPECT_EQ(visibleTexts(*list->_tableResult), (std::vector<std::string>{"1. S62"}));
  tapSegment(*list, 2);
  advance(platform::Seconds(0));
  EXPECT_EQ(visibleTexts(*list->_tableResult), (std::vector<std::string>{"1. S46", "2. S48"}));
  // An answer with an error keeps the rows and stops the indicator.
  tapSegment(*list, 0);
  advance(platform::Seconds(0));
  EXPECT_EQ(visibleTexts(*list->_tableResult), (std::vector<std::string>{"1. S46", "2. S48"}));
  EXPECT_FALSE(spinning(*list));
  ASSERT_EQ(asked_.size(), 3u);
  EXPECT_EQ(asked_[0].transitPolicy, 5);
  EXPECT_EQ(asked_[1].transitPolicy, 4);
  EXPECT_EQ(asked_[2].transitPolicy, 3);
  for (const auto& o : asked_) {
    EXPECT_EQ(o.city, "Staten Island");
    EXPECT_EQ(o.from.name, "St. George Ferry");
    EXPECT_EQ(o.to.name, "Snug Harbor");
  }
  EXPECT_EQ(option_->transitPolicy, 3) << "the option is the opener's own object";

  // An answer that comes while the steps are open is lost.
  tapSegment(*list, 1);
  ASSERT_TRUE(app_->tapRow(*list->_tableResult, {0, 0}));
  advance(platform::Seconds(1));
  ASSERT_TRUE(app_->goBack());
  EXPECT_EQ(visibleTexts(*list->_tableResult), (std::vector<std::string>{"1. S46", "2. S48"}));
}

// Two cases: no option means no search and no indicator; an option the service refuses means one
// search, no indicator and the old rows kept.
TEST_F(BusTransferViewCtrlTest, TheIndicatorNeverTurnsWhenNothingWasSent) {
  // After a home or work search no option comes: nothing to search with.
  serve({});
  auto list = openRoutes({route({"S40"})}, false);
  ASSERT_TRUE(list);
  tapSegment(*list, 1);
  EXPECT_FALSE(spinning(*list));
  EXPECT_TRUE(asked_.empty());
  app_->goBack();
  // The kit refuses the request: no answer will come.
  list = openRoutes({route({"S40"})});
  tapSegment(*list, 2);
  EXPECT_EQ(asked_.size(), 1u);
  EXPECT_FALSE(spinning(*list));
  advance(platform::Seconds(5));
  EXPECT_EQ(visibleTexts(*list->_tableResult), (std::vector<std::string>{"1. S40"}));
}

}  // namespace
