/*
 * Tests the address-mode trip screen with a scripted map service and a fake location source,
 * installed in SetUp and removed in TearDown. The scripted kit answers place searches by a
 * case-insensitive substring match over four fixed places, and tests queue reverse-geocode, route
 * and error answers ahead of the requests that consume them. Most answers reach the screen only
 * when the virtual clock is advanced, so tests call advance between an action and its check. The
 * tests cover locating and the address lookup, typed suggestions, searches that push the plan
 * list, ambiguous-address lists, the not-found overlay, the home and work shortcuts with the
 * history in transfer_his2, swapping, and the map pin picker.
 */
#include <gtest/gtest.h>

#include "TripScreenTest.h"
#include "platform/core/Thread.h"
#include "platform/location/FakeLocation.h"
#include "platform/map/ScriptedMapService.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Presentation.h"
#include "trip/screens/MapPickViewCtrl.h"
#include "trip/screens/TakeBusViewCtrl.h"

using namespace platform::map;
using trip::BusTransferViewCtrl;
using trip::MapPickViewCtrl;
using trip::TakeBusViewCtrl;

namespace {

// The same point as the ferry terminal, so the position that open() reports looks up to that
// terminal's name.
const Coordinate2D kHere{40.6437, -74.0736};
const PoiInfo kFerry{"St. George Ferry Terminal", "1 Bay St", {40.6437, -74.0736}};
const PoiInfo kSnug{"Snug Harbor", "1000 Richmond Terr", {40.6435, -74.1030}};
// Its name holds "Snug Harbor", so typing "snug" suggests it along with Snug Harbor, in this
// order.
const PoiInfo kSnugGate{"Snug Harbor Gate", "", {40.6441, -74.1040}};
const PoiInfo kMall{"Staten Island Mall", "", {40.5826, -74.1680}};

// A route of the kit: walk, the bus lines given, walk.
TransitRouteLine route(const std::vector<std::string>& buses) {
  TransitRouteLine r;
  r.starting = RouteNode{"A", kFerry.pt};
  r.terminal = RouteNode{"B", kSnug.pt};
  auto& steps = r.steps.emplace();
  TransitStep walk;
  walk.instruction = "步行100米，到达A";
  walk.entrace = kFerry.pt;
  steps.push_back(walk);
  for (const auto& bus : buses) {
    TransitStep s;
    s.stepType = 0;
    s.vehicleInfo = VehicleInfo{bus};
    s.instruction = "乘坐" + bus;
    steps.push_back(s);
  }
  steps.push_back(walk);
  return r;
}

class TakeBusViewCtrlTest : public TripScreenTest {
 protected:
  void SetUp() override {
    TripScreenTest::SetUp();
    data::ConstData::setCurCityName("Staten Island");
    kit_ = std::make_shared<ScriptedMapService>();
    MapService::install(kit_);
    location_ = std::make_shared<platform::location::FakeLocation>();
    platform::location::LocationSource::install(location_);
    // The place search finds the places whose name holds the keyword.
    kit_->onPoi = [](const CitySearchOption& o) -> std::optional<PoiSearchAnswer> {
      PoiSearchAnswer a;
      auto& list = a.result.poiInfoList.emplace();
      for (const auto& p : {kFerry, kSnug, kSnugGate, kMall}) {
        std::string name = *p.name, key = o.keyword;
        for (auto* s : {&name, &key})
          for (auto& c : *s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name.find(key) != std::string::npos) list.push_back(p);
      }
      if (list.empty()) a.error = kSearchResultNotFound;
      return a;
    };
  }
  // The service and location source are uninstalled before the base TearDown, so the next test
  // starts without these fakes.
  void TearDown() override {
    MapService::install(nullptr);
    platform::location::LocationSource::install(nullptr);
    TripScreenTest::TearDown();
  }
  // Opens the address tab; with `located`, the rider's position and its
  // address arrive.
  void open(bool located = true) {
    // The position and its address are queued before the screen opens, so its first locate finds
    // them; the two zero-length advances let both be delivered before a test goes on.
    if (located) {
      location_->moveTo(platform::location::Coordinate2D{kHere.latitude, kHere.longitude});
      kit_->queueAddress(*kFerry.name, kFerry.pt);
    }
    screen_ = openTab<TakeBusViewCtrl>();
    ASSERT_TRUE(screen_);
    advance(platform::Seconds(0));
    advance(platform::Seconds(0));
    app_->layout();
  }
  platform::ui::TableView& main() { return *screen_->_tableResult; }
  platform::ui::TableView& suggestions() { return *screen_->_searchDisplay->searchResultsTableView(); }
  std::string rowText(int row) {
    auto cell = main().cellForRowAtIndexPath({0, row});
    return cell ? cell->textLabel()->text() : "(off screen)";
  }
  std::shared_ptr<platform::ui::TextField> field(int which) {
    // 0 picks the start field; any other value picks the destination.
    return (which == 0 ? screen_->startText : screen_->endText).lock();
  }
  // Taps a field and types; the suggestions come later.
  void type(int which, const std::string& text) {
    ASSERT_TRUE(app_->tapView(field(which)));
    ASSERT_TRUE(screen_->_bMask);
    ASSERT_TRUE(app_->typeText(text));
    advance(platform::Seconds(0));
    app_->layout();
  }
  // Types and picks suggestion `row`, as the rider does.
  void choose(int which, const std::string& text, int row = 0) {
    type(which, text);
    ASSERT_TRUE(app_->tapRow(suggestions(), {0, row})) << text;
  }
  bool pressSearch() {
    auto item = tabs_->navigationItem()->rightBarButtonItem;
    if (!item || item->title() != "搜索") return false;
    item->press();
    app_->layout();
    return true;
  }
  std::shared_ptr<BusTransferViewCtrl> plansOnTop() {
    return std::dynamic_pointer_cast<BusTransferViewCtrl>(app_->topViewController());
  }
  // Matches the overlay's label text exactly.
  bool overlayShows(const std::string& text) {
    for (const auto& hud : platform::ui::Presentation::shared().visibleOverlays())
      if (hud->labelText == text) return true;
    return false;
  }
  // Moves the virtual clock on until every overlay's waiting block has
  // ended and its completion has run (the blocks sleep on work threads).
  void letOverlaysEnd() {
    // At most 200 rounds of 0.25 s, about 50 s of virtual time; each round first waits up to 0.02
    // s for the work threads to finish, then stops once no thread runs and no overlay is left.
    for (int i = 0; i < 200; ++i) {
      runUntil([] { return platform::Thread::running() == 0; }, platform::Seconds(0.02));
      if (platform::Thread::running() == 0 && platform::ui::Presentation::shared().visibleOverlays().empty()) break;
      advance(platform::Seconds(0.25));
    }
    app_->layout();
  }
  // A search from the fields, Snug Harbor to the mall, and back: both enter the history.
  void searchSnugHarborToTheMall() {
    choose(0, "snug harbor");
    choose(1, "mall");
    // The route answer is queued before the press so that the search finds it; going back returns
    // to the address tab with both places in the history.
    kit_->queueRoutes({route({"S40路"})});
    ASSERT_TRUE(pressSearch());
    advance(platform::Seconds(0));
    ASSERT_TRUE(app_->goBack());
  }
  bool printed(const std::string& line) {
    const auto lines = console_->lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  std::vector<std::string> storedHistory() {
    // Each row as "name:type:lat,lng"; the stored real values print without trailing zeros, so
    // kSnug's -74.1030 reads "-74.103".
    return column("SELECT addrName || ':' || type || ':' || lat || ',' || lng FROM transfer_his2");
  }
  std::vector<std::string> historyNames() {
    std::vector<std::string> out;
    // "?" stands for a history record without a name.
    for (const auto& p : *screen_->_addrlist) out.push_back(p->name.value_or("?"));
    return out;
  }

  std::shared_ptr<ScriptedMapService> kit_;
  std::shared_ptr<platform::location::FakeLocation> location_;
  std::shared_ptr<TakeBusViewCtrl> screen_;
};

TEST_F(TakeBusViewCtrlTest, OpensWithShortcutsThenShowsTheAddressOfThePosition) {
  location_->moveTo(platform::location::Coordinate2D{kHere.latitude, kHere.longitude});
  // The lookup goes out after the position reloaded the table, before any address is known.
  std::string rowAtLookup;
  // Runs inside the lookup, so it records what row 2 showed at the moment the request went out.
  kit_->onGeo = [&](const ReverseGeoCodeOption&) {
    rowAtLookup = rowText(2);
    return std::optional<ReverseGeoCodeAnswer>(ReverseGeoCodeAnswer{ReverseGeoCodeResult{*kFerry.name, kFerry.pt}, 0});
  };
  screen_ = openTab<TakeBusViewCtrl>();
  ASSERT_TRUE(screen_);
  EXPECT_EQ(main().numberOfRowsInSection(0), 4);
  EXPECT_EQ(visibleTexts(main()), (std::vector<std::string>{"我要回家", "我要上班", "我的位置", "清空历史记录"}));
  EXPECT_EQ(main().cellForRowAtIndexPath({0, 3})->textLabel()->textAlignment(), platform::TextAlignment::Center);
  EXPECT_TRUE(app_->showsText("最近搜索"));
  EXPECT_EQ(tabs_->navigationItem()->rightBarButtonItem->title(), "搜索");
  EXPECT_EQ(main().frame().y(), field(1)->frame().maxY() + 10);
  EXPECT_EQ(main().frame().maxY(), 568 - 49) << "the last row stays above the tab bar";

  EXPECT_EQ(rowText(2), "我的位置");
  advance(platform::Seconds(0));  // the position, its lookup and the address
  ASSERT_TRUE(screen_->_uLocation);
  EXPECT_EQ(rowAtLookup, "我的位置") << "no address yet";
  ASSERT_EQ(kit_->geoRequests.size(), 1u);
  EXPECT_EQ(kit_->geoRequests[0].reverseGeoPoint, kHere);
  EXPECT_EQ(rowText(2), "我的位置->St. George Ferry Terminal");
  // The screen prints this after its first position, and the later move asks for no second lookup,
  // which keeps the request count at 1.
  EXPECT_TRUE(printed("stop location!")) << "one position per screen";
  location_->moveTo(platform::location::Coordinate2D{40.60, -74.10});
  advance(platform::Seconds(0));
  EXPECT_EQ(kit_->geoRequests.size(), 1u);

  ASSERT_TRUE(app_->tapRow(main(), {0, 2}));
  EXPECT_FALSE(alertShown()) << "the position row does nothing";
  ASSERT_TRUE(app_->tapRow(main(), {0, 0}));
  // These alert texts begin with a space, and the comparison is exact.
  EXPECT_EQ(answerAlert(), " 回家地址未设置！");
  ASSERT_TRUE(app_->tapRow(main(), {0, 1}));
  EXPECT_EQ(answerAlert(), " 上班地址未设置！");
}

TEST_F(TakeBusViewCtrlTest, WithoutAPositionTheShortcutsSayTheLocatingFailed) {
  // Nothing moved the fake location, so the locate fails and the shortcuts report that failure
  // before checking whether home is set.
  open(false);
  EXPECT_TRUE(printed("location error!"));
  ASSERT_TRUE(app_->tapRow(main(), {0, 0}));
  EXPECT_EQ(answerAlert(), " 定位当前位置失败！") << "the position is tested first";
  // A position whose address the kit cannot find, or one refused, leaves none.
  location_->moveTo(platform::location::Coordinate2D{kHere.latitude, kHere.longitude});
  // The position now arrives, but its lookup fails, so _curAddr stays unset and row 2 keeps its
  // bare title.
  kit_->queueGeo(ReverseGeoCodeAnswer{std::nullopt, kSearchResultNotFound});
  advance(platform::Seconds(0));
  advance(platform::Seconds(0));
  EXPECT_TRUE(printed("坐标解析错误"));
  EXPECT_FALSE(screen_->_curAddr);
  EXPECT_EQ(rowText(2), "我的位置");
}

TEST_F(TakeBusViewCtrlTest, TypingSuggestsPlacesAndOnlyAPickChoosesOne) {
  open();
  const auto before = screen_->_startPoi;
  type(0, "snug");
  // Four keys typed, four searches, the last one with the whole word.
  ASSERT_EQ(kit_->poiRequests.size(), 4u) << "one search per key";
  EXPECT_EQ(kit_->poiRequests.back().city, "Staten Island");
  EXPECT_EQ(kit_->poiRequests.back().keyword, "snug");
  EXPECT_EQ(visibleTexts(suggestions()), (std::vector<std::string>{"Snug Harbor", "Snug Harbor Gate"}));
  EXPECT_TRUE(app_->showsText("您要找的是不是"));
  // Showing the suggestions leaves _startPoi as it was; only the tap on row 1 sets it, to the Gate
  // record.
  EXPECT_EQ(screen_->_startPoi, before) << "showing a suggestion chooses nothing";
  ASSERT_TRUE(app_->tapRow(suggestions(), {0, 1}));
  EXPECT_EQ(field(0)->text(), "Snug Harbor Gate");
  EXPECT_EQ(*screen_->_startPoi, kSnugGate);
  EXPECT_FALSE(screen_->_bMask);
  EXPECT_FALSE(screen_->_searchDisplay->isActive());

  // Typing while search mode is off, or a failed search, changes nothing.
  const size_t asked = kit_->poiRequests.size();
  // Search mode ended with the pick, so changing the bar's text sends no request.
  screen_->_searchBar->replaceText("mall");
  EXPECT_EQ(kit_->poiRequests.size(), asked);
  type(1, "zzz");
  EXPECT_TRUE(printed("抱歉，未找到结果"));
  // The ambiguous answer is queued for the next key only, and so is the refused request after it;
  // that refusal prints at once, without an advance.
  kit_->queuePoi(PoiSearchAnswer{{}, kSearchAmbiguousKeyword});
  ASSERT_TRUE(app_->typeText("z"));
  advance(platform::Seconds(0));
  EXPECT_TRUE(printed("起始点有歧义"));
  kit_->queuePoi(std::nullopt);
  ASSERT_TRUE(app_->typeText("z"));
  EXPECT_TRUE(printed("建议检索发送失败"));
  screen_->_searchBar->tapCancelButton();
  EXPECT_FALSE(screen_->_bMask);
}

TEST_F(TakeBusViewCtrlTest, SearchingFromTheFieldsOpensThePlansAndKeepsThePlaces) {
  open();
  ASSERT_TRUE(pressSearch());
  EXPECT_EQ(answerAlert(), "起点或终点不能为空！");
  choose(0, "snug harbor");
  // Both fields hold the same place, so the search is refused before any route request goes out.
  choose(1, "snug harbor");
  ASSERT_TRUE(pressSearch());
  EXPECT_EQ(answerAlert(), "起点和终点不能相同！");
  EXPECT_TRUE(kit_->routeRequests.empty());

  choose(1, "mall");
  kit_->queueRoutes({route({"S40路"}), route({"S44路", "S59路"})});
  ASSERT_TRUE(pressSearch());
  ASSERT_EQ(kit_->routeRequests.size(), 1u);
  const auto& asked = kit_->routeRequests[0];
  // A field search asks with policy 3; the preference segment chosen in a later test asks with 5.
  EXPECT_EQ(asked.transitPolicy, 3);
  EXPECT_EQ(asked.city, "Staten Island");
  EXPECT_EQ(asked.from, (PlanNode{"Snug Harbor", std::nullopt, kSnug.pt}));
  EXPECT_EQ(asked.to, (PlanNode{"Staten Island Mall", std::nullopt, kMall.pt}));
  EXPECT_FALSE(plansOnTop()) << "the answer comes later";
  advance(platform::Seconds(0));
  auto plans = plansOnTop();
  ASSERT_TRUE(plans);
  EXPECT_EQ(plans->_sendType, trip::kMapRoute);
  EXPECT_EQ(plans->_resultList->size(), 2u);
  // The plans share the screen's place and option records rather than copies, so the comparison is
  // of the same objects.
  EXPECT_EQ(plans->_start, screen_->_startPoi) << "the same records";
  EXPECT_EQ(plans->_end, screen_->_endPoi);
  EXPECT_EQ(plans->_transitRouteSearchOption, screen_->_transitRouteSearchOption);
  EXPECT_EQ(visibleTexts(*plans->_tableResult), (std::vector<std::string>{"1. S40路", "2. S44路--S59路"}));
  EXPECT_EQ(historyNames(), (std::vector<std::string>{"Snug Harbor", "Staten Island Mall"}));
  EXPECT_EQ(storedHistory(),
            (std::vector<std::string>{"Snug Harbor:1:40.6435,-74.103", "Staten Island Mall:1:40.5826,-74.168"}));

  // Searches answered while the plans cover the screen still reach it; a
  // second list does not open over the first.
  kit_->queueRoutes({route({"S46路"})});
  ASSERT_TRUE(screen_->_searcher->transitSearch(*screen_->_transitRouteSearchOption));
  advance(platform::Seconds(0));
  EXPECT_EQ(app_->topViewController(), plans);
  EXPECT_EQ(app_->navigationController()->viewControllers().size(), 3u);

  // Back: the list emptied, the button there, the history rows below the shortcuts.
  ASSERT_TRUE(app_->goBack());
  // Going back empties the screen's route list, so an old answer is not shown again.
  EXPECT_TRUE(screen_->_TransitList->empty());
  EXPECT_EQ(rowText(3), "Snug Harbor");
  EXPECT_EQ(rowText(4), "Staten Island Mall");
  EXPECT_EQ(rowText(5), "清空历史记录");

  // A second search between known places adds nothing.
  kit_->queueRoutes({});
  ASSERT_TRUE(pressSearch());
  advance(platform::Seconds(0));
  ASSERT_TRUE(plansOnTop()) << "no routes still opens the list";
  EXPECT_EQ(plansOnTop()->_tableResult->numberOfRowsInSection(0), 0);
  ASSERT_TRUE(app_->goBack());
  EXPECT_EQ(storedHistory().size(), 2u);

  // A refused request shows nothing.
  kit_->queueRoute(std::nullopt);
  ASSERT_TRUE(pressSearch());
  EXPECT_TRUE(printed("bus检索发送失败"));
  EXPECT_FALSE(alertShown());
}

TEST_F(TakeBusViewCtrlTest, AmbiguousAddressesListTheSuggestedStartsThenDestinations) {
  open();
  choose(0, "ferry");
  choose(1, "mall");
  SuggestAddrResult suggested;
  suggested.startPoiList = std::vector<PoiInfo>{kFerry, kSnug};
  suggested.endPoiList = std::vector<PoiInfo>{kMall, kSnugGate};
  // The route answer is an ambiguity error carrying two start and two end suggestions; the screen
  // lists the starts first, in the search bar's suggestion table.
  kit_->queueRouteError(kSearchAmbiguousRouteAddress, suggested);
  ASSERT_TRUE(pressSearch());
  advance(platform::Seconds(0));
  app_->layout();
  EXPECT_TRUE(printed("建议起点数：2"));
  EXPECT_TRUE(printed("建议终点数：2"));
  EXPECT_TRUE(screen_->_bMask);
  EXPECT_EQ(screen_->_searchBar->text(), "请选择建议起点：");
  EXPECT_EQ(visibleTexts(suggestions()), (std::vector<std::string>{*kFerry.name, *kSnug.name}));
  ASSERT_TRUE(app_->tapRow(suggestions(), {0, 1}));
  EXPECT_EQ(field(0)->text(), "Snug Harbor");
  // The destinations follow at once.
  app_->layout();
  EXPECT_EQ(screen_->_searchBar->text(), "请选择建议终点：");
  // _nText being 1 marks that the picks now fill the destination field.
  EXPECT_EQ(screen_->_nText, 1);
  EXPECT_EQ(visibleTexts(suggestions()), (std::vector<std::string>{*kMall.name, *kSnugGate.name}));
  ASSERT_TRUE(app_->tapRow(suggestions(), {0, 0}));
  EXPECT_EQ(field(1)->text(), "Staten Island Mall");
  EXPECT_FALSE(screen_->_bMask);
  // Both lists are used up, so search mode ends and the next search goes out with the picked
  // start.
  EXPECT_TRUE(screen_->_endList->empty());
  kit_->queueRoutes({route({"S40路"})});
  ASSERT_TRUE(pressSearch());
  EXPECT_EQ(kit_->routeRequests.back().from.name, "Snug Harbor");
  advance(platform::Seconds(0));
  EXPECT_TRUE(plansOnTop());
}

TEST_F(TakeBusViewCtrlTest, NoPlanShowsSorryNotFoundForTwoSeconds) {
  open();
  choose(0, "ferry");
  choose(1, "mall");
  struct Case {
    int error;
    SuggestAddrResult suggested;
  };
  SuggestAddrResult endsOnly;
  endsOnly.endPoiList = std::vector<PoiInfo>{kMall, kSnugGate};
  // A plain not-found and an ambiguity with only destination suggestions both end in the same
  // overlay, with no plan list pushed.
  for (const auto& c : std::vector<Case>{{kSearchResultNotFound, {}}, {kSearchAmbiguousRouteAddress, endsOnly}}) {
    SCOPED_TRACE("error " + std::to_string(c.error));
    kit_->queueRouteError(c.error, c.suggested);
    ASSERT_TRUE(pressSearch());
    advance(platform::Seconds(0));
    app_->layout();
    EXPECT_TRUE(overlayShows("抱歉，未找到结果")) << c.error;
    EXPECT_FALSE(plansOnTop());
    EXPECT_TRUE(screen_->_TransitList->empty());
    // 1.9 s on, the overlay is still shown; letOverlaysEnd then runs the clock until it is gone.
    advance(platform::Seconds(1.9));
    EXPECT_TRUE(overlayShows("抱歉，未找到结果")) << "two seconds long";
    letOverlaysEnd();
    EXPECT_FALSE(overlayShows("抱歉，未找到结果"));
  }
  // The waiting destinations come with the next pick, even of a typed place.
  choose(0, "ferry");
  EXPECT_EQ(screen_->_searchBar->text(), "请选择建议终点：");
  EXPECT_EQ(screen_->_resultList->size(), 2u);
}

TEST_F(TakeBusViewCtrlTest, HomeAndWorkFromTheChoiceAlertAndTheirSearches) {
  open();
  ASSERT_NO_FATAL_FAILURE(searchSnugHarborToTheMall());

  // "我的家" on a history place; "起点" on another.
  ASSERT_TRUE(app_->tapRow(main(), {0, 4}));
  EXPECT_EQ(answerAlert("我的家"), "设置为");
  EXPECT_EQ(rowText(0), "我要回家 我的位置->Staten Island Mall");
  ASSERT_TRUE(app_->tapRow(main(), {0, 3}));
  answerAlert("公司");
  EXPECT_EQ(rowText(1), "我要上班 我的位置->Snug Harbor");
  ASSERT_TRUE(app_->tapRow(main(), {0, 4}));
  answerAlert("起点");
  EXPECT_EQ(field(0)->text(), "Staten Island Mall");
  // The start field takes the history's record itself, not a copy.
  EXPECT_EQ(screen_->_startPoi, (*screen_->_addrlist)[1]);
  ASSERT_TRUE(app_->tapRow(main(), {0, 4}));
  answerAlert("取消");
  EXPECT_EQ(storedHistory(),
            (std::vector<std::string>{"Snug Harbor:3:40.6435,-74.103", "Staten Island Mall:2:40.5826,-74.168"}));

  // A home search that finds nothing leaves the next search from the fields
  // a search from the fields.
  kit_->queueRouteError(kSearchResultNotFound);
  ASSERT_TRUE(app_->tapRow(main(), {0, 0}));
  EXPECT_EQ(kit_->routeRequests.back().from, (PlanNode{*kFerry.name, std::nullopt, kFerry.pt}));
  EXPECT_EQ(kit_->routeRequests.back().to.name, "Staten Island Mall");
  advance(platform::Seconds(0));
  letOverlaysEnd();
  choose(1, "snug harbor gate");
  kit_->queueRoutes({route({"S44路"})});
  ASSERT_TRUE(pressSearch());
  advance(platform::Seconds(0));
  auto plans = plansOnTop();
  ASSERT_TRUE(plans);
  EXPECT_EQ(plans->_end->name, "Snug Harbor Gate") << "the fields' trip, not the home trip";
  ASSERT_TRUE(app_->goBack());

  // The work row: the plans get the position, the work place and the option,
  // so their preferences search again and the indicator stops.
  kit_->queueRoutes({route({"S46路"})});
  // The work shortcut searches from the position to Snug Harbor and hands the option to the plans,
  // so changing their segment to 1 searches again with policy 5 and the new answer takes the wait
  // view away.
  ASSERT_TRUE(app_->tapRow(main(), {0, 1}));
  advance(platform::Seconds(0));
  plans = plansOnTop();
  ASSERT_TRUE(plans);
  EXPECT_EQ(plans->_start->name, "St. George Ferry Terminal");
  EXPECT_EQ(plans->_end->name, "Snug Harbor");
  ASSERT_TRUE(plans->_transitRouteSearchOption);
  EXPECT_EQ(screen_->_nSegue, 0);
  kit_->queueRoutes({route({"S48路"})});
  plans->_segmentCtrl->setSelectedSegmentIndex(1);
  plans->_segmentCtrl->sendActionsForControlEvents(platform::ui::ControlEvent::ValueChanged);
  EXPECT_EQ(kit_->routeRequests.back().transitPolicy, 5);
  EXPECT_EQ(kit_->routeRequests.back().to.name, "Snug Harbor");
  advance(platform::Seconds(0));
  EXPECT_EQ(visibleTexts(*plans->_tableResult), (std::vector<std::string>{"1. S48路"}));
  EXPECT_FALSE(plans->_waitView->superview());
  ASSERT_TRUE(app_->goBack());
  // The third row is Snug Harbor Gate from the field search before; the shortcut trips added none.
  EXPECT_EQ(storedHistory().size(), 3u) << "home and work trips add nothing";

  // Clearing the history resets both shortcuts.
  ASSERT_TRUE(app_->tapRow(main(), {0, static_cast<int>(screen_->_addrlist->size()) + 3}));
  EXPECT_EQ(rowText(0), "我要回家");
  EXPECT_EQ(rowText(1), "我要上班");
  EXPECT_TRUE(storedHistory().empty());
}

TEST_F(TakeBusViewCtrlTest, SwappingExchangesThePlacesAndTheTexts) {
  open();
  choose(0, "ferry");
  const auto start = screen_->_startPoi;
  ASSERT_TRUE(app_->tapView(screen_->_swapButton));
  // The start's record moves to the destination; the new start is a record with no name and an
  // empty field.
  EXPECT_EQ(screen_->_endPoi, start);
  EXPECT_FALSE(screen_->_startPoi->name);
  EXPECT_EQ(field(0)->text(), "");
  EXPECT_EQ(field(1)->text(), "St. George Ferry Terminal");
}

TEST_F(TakeBusViewCtrlTest, TheMapPickerWritesThePressedPlaceAsANewRecord) {
  open();
  ASSERT_NO_FATAL_FAILURE(searchSnugHarborToTheMall());
  ASSERT_TRUE(app_->tapRow(main(), {0, 3}));
  answerAlert("我的家");
  ASSERT_TRUE(app_->tapRow(main(), {0, 3}));
  answerAlert("起点");
  const auto shared = screen_->_startPoi;
  // Home and start were both set from history row 3, so all three hold one record.
  ASSERT_EQ(shared, screen_->_homeAddr) << "start, home and history hold one record";

  ASSERT_TRUE(app_->tapView(screen_->_startMapButton));
  auto picker = std::dynamic_pointer_cast<MapPickViewCtrl>(app_->topViewController());
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->_send, screen_);
  // _nFlag is 0 for a picker opened from the start field and 1 for one opened from the
  // destination.
  EXPECT_EQ(picker->_nFlag, 0);
  advance(platform::Seconds(0));
  EXPECT_EQ(picker->_mapView->centerCoordinate(), kHere) << "the map follows the rider";
  EXPECT_EQ(picker->_mapView->zoomLevel(), 16.0);
  ASSERT_TRUE(picker->_mapView->userLocation());

  // A long press drops the pin and asks for its address.
  const auto mapOrigin = picker->_mapView->convertPointToWindow({0, 0});
  kit_->queueAddress("VICTORY BLVD/BAY ST", {40.6380, -74.0770});
  app_->longPress({mapOrigin.x + 200, mapOrigin.y + 150});
  ASSERT_EQ(picker->_mapView->annotations().size(), 1u);
  const Coordinate2D pressed = picker->_annotation->coordinate;
  EXPECT_EQ(kit_->geoRequests.back().reverseGeoPoint, pressed);
  EXPECT_FALSE(picker->_annotation->title);
  advance(platform::Seconds(0));
  EXPECT_EQ(picker->_annotation->title, "VICTORY BLVD/BAY ST");
  // A second press whose lookup fails keeps the first address on the moved pin.
  kit_->queueGeo(ReverseGeoCodeAnswer{std::nullopt, kSearchResultNotFound});
  // This lookup fails: the pin moves to the new point and keeps the earlier title, and going back
  // writes that title with the moved coordinate.
  app_->longPress({mapOrigin.x + 100, mapOrigin.y + 300});
  advance(platform::Seconds(0));
  EXPECT_TRUE(printed("坐标解析错误"));
  EXPECT_EQ(picker->_mapView->annotations().size(), 1u) << "one pin";
  const Coordinate2D moved = picker->_annotation->coordinate;
  EXPECT_NE(moved, pressed);

  // Dropping the test's own pointer leaves the navigation stack as the only owner, so going back
  // must free the picker and stop its location service.
  std::weak_ptr<MapPickViewCtrl> weakPicker = picker;
  auto service = picker->_locService;
  picker.reset();
  ASSERT_TRUE(app_->goBack());
  EXPECT_EQ(field(0)->text(), "VICTORY BLVD/BAY ST");
  // A new record is written for the start, so the shared history and home record keep "Snug
  // Harbor".
  EXPECT_EQ(*screen_->_startPoi, (PoiInfo{"VICTORY BLVD/BAY ST", std::nullopt, moved})) << "with the pin's coordinate";
  EXPECT_EQ(shared->name, "Snug Harbor") << "the history's and the home's record are left alone";
  EXPECT_EQ(screen_->_homeAddr->name, "Snug Harbor");
  EXPECT_TRUE(weakPicker.expired());
  EXPECT_FALSE(service->isRunning()) << "a picker that is gone locates nobody";

  // Leaving without a press writes nothing; the destination is filled for 1.
  ASSERT_TRUE(app_->tapView(screen_->_endMapButton));
  picker = std::dynamic_pointer_cast<MapPickViewCtrl>(app_->topViewController());
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->_nFlag, 1);
  picker.reset();
  ASSERT_TRUE(app_->goBack());
  EXPECT_EQ(field(1)->text(), "Staten Island Mall");
  EXPECT_EQ(screen_->_endPoi->name, "Staten Island Mall");
}

TEST_F(TakeBusViewCtrlTest, SnapshotsOfTheAddressTabAndThePicker) {
  open();
  ASSERT_NO_FATAL_FAILURE(searchSnugHarborToTheMall());
  ASSERT_TRUE(app_->tapRow(main(), {0, 4}));
  answerAlert("我的家");
  // The two places searched stay in the fields; the mall is home now, reached
  // from the rider's position; the history lists the located start and both
  // places.
  EXPECT_EQ(field(0)->text(), "Snug Harbor");
  EXPECT_EQ(field(1)->text(), "Staten Island Mall");
  EXPECT_EQ(visibleTexts(main()), (std::vector<std::string>{"我要回家 我的位置->Staten Island Mall", "我要上班",
                                                            "我的位置->St. George Ferry Terminal", "Snug Harbor",
                                                            "Staten Island Mall", "清空历史记录"}));
  // The header text is matched with its quotes, as showsText reports it.
  EXPECT_TRUE(app_->showsText("\"最近搜索\""));
  EXPECT_TRUE(app_->writeSnapshot(snapshotPath("trip_address_tab.png")));

  type(0, "snug");
  // The suggestions lie over the tab, under their header: the two places
  // whose name holds the text, and nothing else.
  EXPECT_FALSE(suggestions().isHidden());
  // The suggestions start 64 points down and reach the bottom: 64 + 504 = 568.
  EXPECT_EQ(suggestions().frame(), platform::Rect(0, 64, 320, 504));
  EXPECT_EQ(visibleTexts(suggestions()), (std::vector<std::string>{"Snug Harbor", "Snug Harbor Gate"}));
  EXPECT_TRUE(app_->showsText("\"您要找的是不是\""));
  auto hit = app_->window()->hitTest({160, 100});
  ASSERT_TRUE(hit);
  EXPECT_TRUE(hit->isDescendantOfView(&suggestions())) << "the first suggestion is what a tap there reaches";
  EXPECT_TRUE(app_->writeSnapshot(snapshotPath("trip_address_suggestions.png")));
  screen_->_searchBar->tapCancelButton();
  app_->layout();
  ASSERT_TRUE(app_->tapView(screen_->_startMapButton));
  auto picker = std::dynamic_pointer_cast<MapPickViewCtrl>(app_->topViewController());
  ASSERT_TRUE(picker);
  advance(platform::Seconds(0));
  const auto mapOrigin = picker->_mapView->convertPointToWindow({0, 0});
  kit_->queueAddress("VICTORY BLVD/BAY ST", {40.6380, -74.0770});
  app_->longPress({mapOrigin.x + 200, mapOrigin.y + 150});
  advance(platform::Seconds(0));
  // Tapping the pin shows its callout, which the checks and the snapshot below need.
  app_->tapView(picker->_mapView->viewForAnnotation(picker->_annotation.get()));
  // The map fills the screen around the rider; one pin stands on the point
  // pressed (the foot of a 16 x 32 pin), its callout naming the address.
  EXPECT_EQ(picker->_mapView->frame(), platform::Rect(0, 0, 320, 568));
  EXPECT_EQ(picker->_mapView->centerCoordinate(), kHere);
  ASSERT_EQ(picker->_mapView->annotations().size(), 1u);
  auto pin = picker->_mapView->viewForAnnotation(picker->_annotation.get());
  ASSERT_TRUE(pin);
  // The pin's foot, the middle of its bottom edge, stands on the pressed map point (200, 150).
  EXPECT_NEAR(pin->frame().midX(), 200, 1e-6);
  EXPECT_NEAR(pin->frame().maxY(), 150, 1e-6);
  EXPECT_EQ(pin->frame().size, (platform::Size{16, 32}));
  EXPECT_TRUE(pin->isCalloutShown());
  EXPECT_EQ(picker->_annotation->title, "VICTORY BLVD/BAY ST");
  EXPECT_TRUE(app_->showsText("\"callout: VICTORY BLVD/BAY ST\"")) << app_->outline();
  EXPECT_TRUE(app_->writeSnapshot(snapshotPath("trip_map_picker.png")));
}

}  // namespace
