/*
 * Tests the station-mode trip screen by driving it through the TripScreenTest app harness the way
 * a rider would. Each test taps fields, types into the search bar, picks suggestions, presses the
 * "搜索" bar button and answers alerts. It then checks the tables, the controller's fields, the
 * pushed plan and step controllers, and the rows written to transfer2_his. SetUp opens a fresh
 * screen for every test. Tests that need history first run searchBetween and go back, which leaves
 * the two stops as the first history rows.
 */
#include <gtest/gtest.h>

#include "TripScreenTest.h"
#include "platform/ui/NavigationController.h"

using trip::BusTransferViewCtrl;
using trip::TakeBus2ViewCtrl;
using trip::TransferStepsViewCtrl;

namespace {

// Full names that the typed prefixes "ELTINGVILLE/TRANSIT" and "VICTORY BLVD/BAY" resolve to when
// their first suggestion is picked; expectations compare against these, not against the typed
// text.
constexpr const char* kEltingville = "ELTINGVILLE/TRANSIT CENTER";
constexpr const char* kBaySt = "VICTORY BLVD/BAY ST";

class TakeBus2ViewCtrlTest : public TripScreenTest {
 protected:
  // A fatal failure here makes gtest skip the test body, so every test may dereference screen_.
  void SetUp() override {
    TripScreenTest::SetUp();
    screen_ = openStationMode();
    ASSERT_TRUE(screen_);
  }
  platform::ui::TableView& main() { return *screen_->_tableResult; }
  platform::ui::TableView& suggestions() { return *screen_->_searchDisplay->searchResultsTableView(); }
  // Returns "(off screen)" when the table gives no cell for the row, so a missing row fails the
  // comparison instead of dereferencing null.
  std::string rowText(int row) {
    auto cell = main().cellForRowAtIndexPath({0, row});
    return cell ? cell->textLabel()->text() : "(off screen)";
  }
  // Taps a field, types, and picks the first suggestion, as the rider does.
  void choose(const std::shared_ptr<platform::ui::TextField>& field, const std::string& typed) {
    ASSERT_TRUE(app_->tapView(field));
    ASSERT_TRUE(screen_->_bMask);
    ASSERT_TRUE(app_->typeText(typed));
    ASSERT_TRUE(app_->tapRow(suggestions(), {0, 0})) << typed;
  }
  // Returns false when the bar button is missing or carries another title, so callers can ASSERT
  // it; the layout after the press lets a pushed controller become the top one.
  bool pressSearch() {
    auto item = tabs_->navigationItem()->rightBarButtonItem;
    if (!item || item->title() != "搜索") return false;
    item->press();
    app_->layout();
    return true;
  }
  // Fills both fields through the suggestions and searches.
  std::shared_ptr<BusTransferViewCtrl> searchBetween(const std::string& start, const std::string& end) {
    choose(screen_->startText.lock(), start);
    choose(screen_->endText.lock(), end);
    if (!pressSearch()) return nullptr;
    return std::dynamic_pointer_cast<BusTransferViewCtrl>(app_->topViewController());
  }
  // Each history row comes back as "name:type", for example "ELTINGVILLE/TRANSIT CENTER:1" after
  // one plain search.
  std::vector<std::string> storedHistory() { return column("SELECT addrName || ':' || type FROM transfer2_his"); }

  std::shared_ptr<TakeBus2ViewCtrl> screen_;
};

TEST_F(TakeBus2ViewCtrlTest, OpensWithTheShortcutRowsTheClearRowAndTheSearchButton) {
  EXPECT_EQ(screen_->startText.lock()->text(), "起点：");
  EXPECT_EQ(screen_->endText.lock()->text(), "终点：");
  // Four rows with no history: the home, work and current-stop shortcuts, then the clear row.
  ASSERT_EQ(main().numberOfRowsInSection(0), 4);
  EXPECT_EQ(visibleTexts(main()), (std::vector<std::string>{"我要回家", "我要上班", "当前站点", "清空历史记录"}));
  EXPECT_EQ(main().cellForRowAtIndexPath({0, 0})->accessoryType(),
            platform::ui::TableViewCellAccessoryType::DetailButton);
  EXPECT_EQ(main().cellForRowAtIndexPath({0, 3})->accessoryType(), platform::ui::TableViewCellAccessoryType::None);
  EXPECT_TRUE(app_->showsText("最近搜索"));
  auto item = tabs_->navigationItem()->rightBarButtonItem;
  ASSERT_TRUE(item);
  EXPECT_EQ(item->title(), "搜索");
  // The list starts below the destination field and ends above the tab bar.
  EXPECT_EQ(main().frame().y(), screen_->endText.lock()->frame().maxY() + 10);
  EXPECT_EQ(main().frame().maxY(), 568 - 49);
  // The line search takes the button away, coming back puts it there again.
  ASSERT_TRUE(app_->selectTab(0));
  EXPECT_FALSE(tabs_->navigationItem()->rightBarButtonItem);
  // The station screen is the last tab, so its index is computed from the controller count rather
  // than written out.
  ASSERT_TRUE(app_->selectTab(static_cast<int>(tabs_->viewControllers().size()) - 1));
  EXPECT_TRUE(tabs_->navigationItem()->rightBarButtonItem);
}

// A letter after a wildcard suggests most names: every one of them scrolls
// into view, to the last, in the order the query gives on the stop table.
TEST_F(TakeBus2ViewCtrlTest, EverySuggestionOfAWildcardTextScrollsIntoViewInTheOrderOfTheQuery) {
  ASSERT_TRUE(app_->tapView(screen_->startText.lock()));
  expectEveryNameOfAWildcardTextInView(*app_, *screen_->_searchBar, suggestions());
}

// Each refusal is checked before any stop is recorded: nothing typed, only the start, then both
// the same.
TEST_F(TakeBus2ViewCtrlTest, TheSearchButtonRefusesMissingOrEqualStops) {
  ASSERT_TRUE(pressSearch());
  EXPECT_EQ(answerAlert(), "起点或终点不能为空！");
  choose(screen_->startText.lock(), "ELTINGVILLE/TRANSIT");
  ASSERT_TRUE(pressSearch());
  EXPECT_EQ(answerAlert(), "起点或终点不能为空！");
  choose(screen_->endText.lock(), "ELTINGVILLE/TRANSIT");
  ASSERT_TRUE(pressSearch());
  EXPECT_EQ(answerAlert(), "起点和终点不能相同！");
  EXPECT_EQ(app_->topViewController(), tabs_);
  EXPECT_TRUE(storedHistory().empty()) << "a refused search records nothing";
}

// Swapping untouched fields exchanges the placeholder texts themselves, and the search takes them
// as stop names, which is why it reports no direct line rather than an empty field.
TEST_F(TakeBus2ViewCtrlTest, SwappingTheUntouchedFieldsSearchesTheirTextsAndFindsNothing) {
  ASSERT_TRUE(app_->tapView(screen_->_swapButton));
  EXPECT_EQ(screen_->startText.lock()->text(), "终点：");
  EXPECT_EQ(screen_->endText.lock()->text(), "起点：");
  ASSERT_TRUE(pressSearch());
  EXPECT_EQ(answerAlert(), "没有直达的线路！");
  ASSERT_TRUE(app_->tapView(screen_->_startCurButton));
  EXPECT_EQ(answerAlert(), "添加到当前站点！");
  EXPECT_EQ(rowText(2), "当前站点->终点：");
  ASSERT_TRUE(app_->tapView(screen_->_endCurButton));
  EXPECT_EQ(answerAlert(), "添加到当前站点！") << "the destination field holds 起点： now";
  ASSERT_TRUE(app_->tapView(screen_->_swapButton));
  ASSERT_TRUE(app_->tapView(screen_->_startCurButton));
  // After the second swap the start field holds its own placeholder "起点：" again, which counts as
  // empty here, while the same text in the destination field was accepted just before.
  EXPECT_EQ(answerAlert(), "站点不能为空！");
}

TEST_F(TakeBus2ViewCtrlTest, SuggestionsFollowTheTypingInSearchMode) {
  auto start = screen_->startText.lock();
  ASSERT_TRUE(app_->tapView(start));
  EXPECT_TRUE(screen_->_bMask);
  // In search mode the field is disabled and the navigation bar hidden until a suggestion is
  // picked or the search is cancelled.
  EXPECT_FALSE(start->isEnabled());
  EXPECT_TRUE(screen_->navigationController()->isNavigationBarHidden());
  ASSERT_TRUE(app_->typeText("hylan"));
  const auto typed = screen_->_resultList.toVector();
  ASSERT_FALSE(typed.empty());
  // The query is lowercase, but every name found holds the uppercase "HYLAN", so the match ignores
  // case.
  for (const auto& name : typed) EXPECT_NE(name.find("HYLAN"), std::string::npos) << name;
  EXPECT_TRUE(app_->showsText("您要找的是不是"));
  EXPECT_EQ(suggestions().cellForRowAtIndexPath({0, 0})->accessoryType(),
            platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
  // An emptied bar keeps the last suggestions.
  screen_->_searchBar->replaceText("");
  EXPECT_EQ(screen_->_resultList.toVector(), typed);
  ASSERT_TRUE(app_->typeText("HYLAN BLVD/BUFFALO"));
  ASSERT_EQ(screen_->_resultList.toVector(), (std::vector<std::string>{"HYLAN BLVD/BUFFALO ST"}));
  ASSERT_TRUE(app_->tapRow(suggestions(), {0, 0}));
  EXPECT_EQ(start->text(), "HYLAN BLVD/BUFFALO ST");
  EXPECT_TRUE(start->isEnabled());
  EXPECT_FALSE(screen_->_bMask);
  EXPECT_FALSE(screen_->navigationController()->isNavigationBarHidden());
  EXPECT_TRUE(screen_->_resultList.empty());
  // Outside search mode typing queries nothing.
  screen_->searchBar_textDidChange(*screen_->_searchBar, "HYLAN");
  EXPECT_TRUE(screen_->_resultList.empty());
  // Cancel leaves search mode without touching the field.
  ASSERT_TRUE(app_->tapView(screen_->endText.lock()));
  screen_->_searchBar->tapCancelButton();
  app_->layout();
  EXPECT_FALSE(screen_->_bMask);
  EXPECT_EQ(screen_->endText.lock()->text(), "终点：");
  EXPECT_TRUE(screen_->endText.lock()->isEnabled());
}

TEST_F(TakeBus2ViewCtrlTest, ASearchOpensThePlansThenTheStepsAndRecordsBothStops) {
  auto plans = searchBetween("ELTINGVILLE/TRANSIT", "VICTORY BLVD/BAY");
  ASSERT_TRUE(plans) << answerAlert();
  EXPECT_EQ(plans->_sendType, trip::kLocalPlan);
  EXPECT_EQ(plans->_start2, kEltingville);
  EXPECT_EQ(plans->_end2, kBaySt);
  // A fresh TransferManager on the same data gives the plans the screen should show, so counts and
  // names can be compared one to one.
  const auto expected = trip::TransferManager().searchTransfer(kEltingville, kBaySt);
  ASSERT_FALSE(expected.empty());
  ASSERT_EQ(plans->_resultList2->size(), expected.size());
  EXPECT_TRUE(console_->contains("transitList.count=" + std::to_string(expected.size())));
  EXPECT_EQ(storedHistory(), (std::vector<std::string>{std::string(kEltingville) + ":1", std::string(kBaySt) + ":1"}));
  // The rows: line names with "路", a change plan's two lines joined by "--".
  const auto rows = visibleTexts(*plans->_tableResult);
  ASSERT_FALSE(rows.empty());
  ASSERT_FALSE(expected[0].passStation.empty()) << "no line runs from one to the other";
  // The first plan has a change, so its row joins its own line and the first changed-to line, each
  // with "路".
  EXPECT_EQ(rows[0], *expected[0].lineName + "路--" + *expected[0].passStation[0].lineName + "路");
  EXPECT_TRUE(app_->showsText(kEltingville));
  EXPECT_TRUE(app_->writeSnapshot(snapshotPath("trip-plans.png")));

  // The last plan is one with a change: its steps.
  const int last = static_cast<int>(expected.size()) - 1;
  ASSERT_FALSE(expected[static_cast<size_t>(last)].passStation.empty());
  ASSERT_TRUE(app_->tapRow(*plans->_tableResult, {0, last}));
  auto steps = std::dynamic_pointer_cast<TransferStepsViewCtrl>(app_->topViewController());
  ASSERT_TRUE(steps);
  EXPECT_EQ(steps->_tableResult->numberOfRowsInSection(0), 6);
  // Copies the plan and adds "路" to both line names, as the screen does before building steps, so
  // the built descriptions match the shown text.
  auto plan = expected[static_cast<size_t>(last)];
  plan.lineName = *plan.lineName + "路";
  plan.passStation[0].lineName = *plan.passStation[0].lineName + "路";
  const auto built = trip::TransferManager().getTransferSteps(plan);
  for (const auto& step : built.steps) EXPECT_TRUE(app_->showsText(*step.description)) << *step.description;
  EXPECT_NE(built.steps[0].description->find("在ELTINGVILLE/TRANSIT CENTER上车，乘坐"), std::string::npos);
  EXPECT_EQ(*built.steps[3].description, "在VICTORY BLVD/BAY ST下车，到达终点站");
  EXPECT_TRUE(app_->writeSnapshot(snapshotPath("trip-steps.png")));

  // Two steps back: from the steps to the plans, then from the plans to the tab screen.
  ASSERT_TRUE(app_->goBack());
  ASSERT_TRUE(app_->goBack());
  EXPECT_EQ(app_->topViewController(), tabs_);
  // History rows come after the three shortcut rows, so the two stops sit at rows 3 and 4, ahead
  // of the clear row.
  EXPECT_EQ(rowText(3), kEltingville);
  EXPECT_EQ(rowText(4), kBaySt);

  // A known start with a new destination adds only the destination, at the end.
  screen_->endText.lock()->setText("RICHMOND AV/YUKON AV");
  ASSERT_TRUE(pressSearch());
  ASSERT_TRUE(std::dynamic_pointer_cast<BusTransferViewCtrl>(app_->topViewController())) << answerAlert();
  ASSERT_TRUE(app_->goBack());
  EXPECT_EQ(screen_->_addrlist, (std::vector<std::string>{kEltingville, kBaySt, "RICHMOND AV/YUKON AV"}));
  // 3 shortcut rows, 3 history stops and the clear row make 7.
  EXPECT_EQ(main().numberOfRowsInSection(0), 7);
  EXPECT_TRUE(app_->writeSnapshot(snapshotPath("trip-station-mode.png")));
}

TEST_F(TakeBus2ViewCtrlTest, HomeWorkAndCurrentStopFromTheHistory) {
  ASSERT_TRUE(searchBetween("ELTINGVILLE/TRANSIT", "VICTORY BLVD/BAY"));
  ASSERT_TRUE(app_->goBack());

  // The shortcuts refuse until their stops are set.
  ASSERT_TRUE(app_->tapRow(main(), {0, 0}));
  // The current stop is checked before the home address, so this alert comes first even though
  // home is unset too.
  EXPECT_EQ(answerAlert(), "当前站点不能为空！");
  // Row 3 is the first history stop, Eltingville; answering its choice alert with a title makes
  // that stop take the role.
  ASSERT_TRUE(app_->tapRow(main(), {0, 3}));
  EXPECT_EQ(answerAlert("当前站点"), "设置为");
  EXPECT_EQ(rowText(2), std::string("当前站点->") + kEltingville);
  ASSERT_TRUE(app_->tapRow(main(), {0, 0}));
  EXPECT_EQ(answerAlert(), "回家地址未设置！");
  ASSERT_TRUE(app_->tapRow(main(), {0, 1}));
  EXPECT_EQ(answerAlert(), "上班地址未设置！");
  ASSERT_TRUE(app_->tapRow(main(), {0, 3}));
  EXPECT_EQ(answerAlert("公司"), "设置为");
  ASSERT_TRUE(app_->tapRow(main(), {0, 1}));
  // Work was just set to Eltingville, which is also the current stop, so the work shortcut
  // refuses.
  EXPECT_EQ(answerAlert(), "当前站点不能和公司相同！");

  ASSERT_TRUE(app_->tapRow(main(), {0, 4}));
  ASSERT_EQ(platform::ui::Presentation::shared().frontAlert()->numberOfButtons(), 6);
  EXPECT_EQ(answerAlert("我的家"), "设置为");
  EXPECT_EQ(rowText(0), std::string("我要回家 当前站点->") + kBaySt);
  EXPECT_EQ(rowText(1), std::string("我要上班 当前站点->") + kEltingville);
  EXPECT_EQ(storedHistory(), (std::vector<std::string>{std::string(kEltingville) + ":3", std::string(kBaySt) + ":2"}));

  // Home in one tap: from the current stop, even when nothing is found.
  ASSERT_TRUE(app_->tapRow(main(), {0, 0}));
  auto plans = std::dynamic_pointer_cast<BusTransferViewCtrl>(app_->topViewController());
  ASSERT_TRUE(plans);
  EXPECT_EQ(plans->_start2, kEltingville);
  EXPECT_EQ(plans->_end2, kBaySt);
  // The same plans (the rows on show have "路" added to their names by now).
  auto lines = [](const std::vector<trip::TransferBean>& list) {
    std::vector<std::pair<int64_t, int64_t>> out;
    for (const auto& p : list) out.emplace_back(*p.lineCode, p.passStation.empty() ? 0 : *p.passStation[0].lineCode);
    return out;
  };
  EXPECT_EQ(lines(*plans->_resultList2), lines(trip::TransferManager().searchTransfer(kEltingville, kBaySt)));
  EXPECT_EQ(screen_->_nSegue, 0);
  ASSERT_TRUE(app_->goBack());
  // The shortcut search pushed plans but left the history list at its two stops.
  EXPECT_EQ(screen_->_addrlist.size(), 2u) << "a shortcut search records nothing";

  // Start and destination from the history; cancel does nothing.
  ASSERT_TRUE(app_->tapRow(main(), {0, 4}));
  answerAlert("起点");
  ASSERT_TRUE(app_->tapRow(main(), {0, 3}));
  answerAlert("终点");
  ASSERT_TRUE(app_->tapRow(main(), {0, 3}));
  answerAlert("取消");
  EXPECT_EQ(screen_->startText.lock()->text(), kBaySt);
  EXPECT_EQ(screen_->endText.lock()->text(), kEltingville);

  // A fresh visit reads home and work back from the database.
  ASSERT_TRUE(app_->goBack());
  // A new screen instance, so home, work and current stop come only from what it loads itself.
  auto again = openStationMode();
  ASSERT_TRUE(again);
  EXPECT_NE(again, screen_);
  EXPECT_EQ(again->_homeAddr, kBaySt);
  EXPECT_EQ(again->_workAddr, kEltingville);
  EXPECT_EQ(again->_curAddr, "") << "the current stop lives in memory only";
  EXPECT_EQ(again->startText.lock()->text(), "起点：");

  // Clearing takes home and work along; the current stop stays.
  screen_ = again;
  ASSERT_TRUE(app_->tapRow(main(), {0, 3}));
  answerAlert("当前站点");
  // With two history rows the clear row is at 3 + 2 = 5.
  ASSERT_TRUE(app_->tapRow(main(), {0, 5}));
  EXPECT_EQ(visibleTexts(main()), (std::vector<std::string>{"我要回家", "我要上班",
                                                            std::string("当前站点->") + kEltingville, "清空历史记录"}));
  EXPECT_TRUE(storedHistory().empty());
}

TEST_F(TakeBus2ViewCtrlTest, StaleRowsAndForeignAlertsDoNothing) {
  ASSERT_TRUE(searchBetween("ELTINGVILLE/TRANSIT", "VICTORY BLVD/BAY"));
  ASSERT_TRUE(app_->goBack());
  // A row index from before the history was cleared elsewhere.
  screen_->_addrlist.clear();
  screen_->tableView_didSelectRowAtIndexPath(main(), {0, 4});
  // Neither a row past the list, nor a negative row, nor a row of the suggestion table may show an
  // alert or write anything.
  screen_->tableView_didSelectRowAtIndexPath(main(), {0, -1});
  screen_->tableView_didSelectRowAtIndexPath(suggestions(), {0, 3});
  EXPECT_FALSE(alertShown());
  EXPECT_EQ(storedHistory().size(), 2u);
  // Another alert's buttons change nothing.
  platform::ui::AlertView other("提示", "x", screen_.get(), std::optional<std::string>("YES"));
  screen_->_selAddr = kBaySt;
  screen_->alertView_didDismissWithButtonIndex(other, 3);
  EXPECT_EQ(screen_->_homeAddr, "");
}

}  // namespace
