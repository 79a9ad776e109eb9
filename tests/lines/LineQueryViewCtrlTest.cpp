/*
 * Tests the line search tab, LineQueryViewCtrl, tab 0 of the search tabs, against the city's line
 * table. While browsing it shows the history table under the navigation bar, with a clear row
 * last. Starting to edit enters search mode (_bMask): the navigation bar hides, the master view
 * moves up, and every line is listed, narrowed by prefix as the rider types. Choosing a result
 * writes one history row per line and direction, leaves search mode and pushes the LineTabBarCtrl
 * container with that line. storedHistory reads line_his_info directly, and choose searches, opens
 * a result and comes back.
 */
#include <gtest/gtest.h>

#include "ScreenTest.h"
#include "lines/LineQueryViewCtrl.h"
#include "lines/LineTabBarCtrl.h"
#include "lines/StationLineViewCtrl.h"
#include "platform/ui/BarButtonItem.h"

using lines::LineQueryViewCtrl;
using lines::LineTabBarCtrl;
using platform::ui::TableViewCellAccessoryType;

namespace {

// These are the row texts of S40 in direction 0 and in direction 1. Each is the line name, then
// the first stop, the next stop and the last stop joined by dashes.
const std::string kS40Out = "S40 5 ST/AMAZON FULFILLMENT CENTER-CHELSEA AV/BLOOMFIELD AV-SAINT GEORGE FERRY/RAMP D";
const std::string kS40Back =
    "S40 SAINT GEORGE FERRY/RAMP D S40 & S90-RICHMOND TERR/SAINT GEORGE FERRY-5 ST/AMAZON FULFILLMENT CENTER";

class LineQueryViewCtrlTest : public SearchTabTest<LineQueryViewCtrl, 0> {
 protected:
  std::vector<std::string> storedHistory() {
    // The rows come in insertion order, each as name and direction, such as "S40/1".
    return column("SELECT lineName || '/' || sxx FROM line_his_info ORDER BY rowid");
  }
  // The container opened last, or nullptr when the line search is still on top.
  std::shared_ptr<LineTabBarCtrl> openedContainer() {
    // The cast yields null while the tab bar controller, or a screen of another class, is on top.
    return std::dynamic_pointer_cast<LineTabBarCtrl>(app_->topViewController());
  }
  // Searches, taps the result row and comes back.
  void choose(const std::string& text, int row) {
    search(text);
    // Each choice goes through a real row tap, so it writes history the way a rider would.
    ASSERT_TRUE(app_->tapRow(results(), {0, row}));
    ASSERT_TRUE(openedContainer());
    // Going back returns to browsing, so the next search starts from the history view.
    ASSERT_TRUE(app_->goBack());
  }
};

TEST_F(LineQueryViewCtrlTest, BrowsingShowsTheEmptyHistoryUnderTheNavigationBar) {
  EXPECT_FALSE(screen_->_bMask);
  EXPECT_FALSE(nav_->isNavigationBarHidden());
  // The bar height is 44, and that also sets where the search bar and master view sit.
  EXPECT_EQ(screen_->_navh, 44);
  // y = 64 is the 20-point status bar plus the 44-point navigation bar.
  EXPECT_EQ(screen_->_masterView->frame(), platform::Rect(0, 64, 320, 568));
  EXPECT_EQ(screen_->_searchBar->frame(), platform::Rect(0, 0, 320, 44));
  EXPECT_EQ(screen_->_searchBar->placeholder(), "请输入公交线路");
  EXPECT_EQ(screen_->_searchBar->barTintColor, platform::Color::blueColor());
  // 568 - 44 (search bar) - 49 (tab bar) - 44 (navigation bar) - 20 (status bar)
  EXPECT_EQ(history().frame(), platform::Rect(0, 44, 320, 411));
  EXPECT_TRUE(app_->showsText("\"最近搜索\""));
  EXPECT_TRUE(app_->showsText("\"请输入公交线路\""));
  // Even an empty history has one row: the clear row.
  ASSERT_EQ(history().numberOfRowsInSection(0), 1);
  auto clear = history().cellForRowAtIndexPath({0, 0});
  ASSERT_TRUE(clear);
  EXPECT_EQ(clear->textLabel()->text(), "清空历史记录");
  EXPECT_EQ(clear->textLabel()->textAlignment(), platform::TextAlignment::Center);
  EXPECT_EQ(clear->textLabel()->textColor(), platform::Color::grayColor());
  EXPECT_EQ(clear->accessoryType(), TableViewCellAccessoryType::None);
  app_->writeSnapshot(snapshotPath("line-search-empty.png"));

  // Tapping the clear row of an empty history changes nothing and opens nothing.
  ASSERT_TRUE(app_->tapRow(history(), {0, 0}));
  EXPECT_EQ(app_->topViewController(), tabs_);
  EXPECT_EQ(history().numberOfRowsInSection(0), 1);
  EXPECT_FALSE(screen_->_bMask);
}

TEST_F(LineQueryViewCtrlTest, StartingToEditListsEveryLineInSearchModeAndTypingNarrowsByPrefix) {
  search("");
  EXPECT_TRUE(screen_->_bMask);
  EXPECT_TRUE(nav_->isNavigationBarHidden());
  // With the navigation bar hidden, the master view moves up to sit just under the 20-point status
  // bar.
  EXPECT_EQ(screen_->_masterView->frame(), platform::Rect(0, 20, 320, 568));
  EXPECT_TRUE(screen_->_searchDisplay->isActive());
  EXPECT_FALSE(results().isHidden());
  // Every direction of every line of the city, before anything is typed.
  EXPECT_EQ(results().numberOfRowsInSection(0), 113);
  // The results start 64 points down, below the status bar and the search bar.
  EXPECT_EQ(results().frame().y(), 64);
  EXPECT_TRUE(app_->showsText("\"您要找的是不是\""));
  // The results lie in front of the history.
  auto hit = app_->window()->hitTest({160, 200});
  ASSERT_TRUE(hit);
  EXPECT_TRUE(hit->isDescendantOfView(&results()));

  ASSERT_TRUE(app_->typeText("S4"));
  EXPECT_EQ(screen_->_search_line, "S4");
  // "S4" gives 10 rows: lines S40 to S48 in both directions.
  EXPECT_EQ(results().numberOfRowsInSection(0), 10);
  auto shown = visibleTexts(results());
  ASSERT_GE(shown.size(), 2u);
  // The two directions of a line come next to each other, with direction 0 first.
  EXPECT_EQ(shown[0], kS40Out);
  EXPECT_EQ(shown[1], kS40Back);
  auto cell = results().cellForRowAtIndexPath({0, 0});
  EXPECT_EQ(cell->accessoryType(), TableViewCellAccessoryType::DisclosureIndicator);
  EXPECT_EQ(cell->textLabel()->font(), platform::Font::fontWithName("Helvetica", 15.0));
  EXPECT_EQ(cell->textLabel()->numberOfLines(), 2);

  ASSERT_TRUE(app_->typeText("0"));
  // "S40" leaves just S40's two directions.
  EXPECT_EQ(results().numberOfRowsInSection(0), 2);
  // ASCII letters match either case.
  app_->deleteBackward(3);
  ASSERT_TRUE(app_->typeText("sim3"));
  EXPECT_EQ(results().numberOfRowsInSection(0), 18);  // SIM3, SIM30..SIM35, SIM33C, SIM3C
  // rfind from position 0 tests that every row starts with SIM3.
  for (const auto& text : visibleTexts(results())) EXPECT_EQ(text.rfind("SIM3", 0), 0u) << text;

  // Deleting every typed letter queries with the empty text: every line again.
  app_->deleteBackward(4);
  EXPECT_EQ(screen_->_search_line, "");
  EXPECT_EQ(results().numberOfRowsInSection(0), 113);
}

// Each case replaces the whole text while in search mode, and each change runs a new query. The
// quote and statement texts find nothing and leave the table as it was. "_4" expects the same 10
// rows that "S4" gives, and "%0" expects 8.
TEST_F(LineQueryViewCtrlTest, TypedTextIsBoundNeverPastedIntoTheQuery) {
  search("");
  const std::vector<std::pair<std::string, int>> cases = {
      {"S40'", 0}, {"x' OR '1'='1", 0}, {"'; DELETE FROM line_info; --", 0}, {"公交", 0}, {"_4", 10}, {"%0", 8}};
  for (const auto& [text, rows] : cases) {
    SCOPED_TRACE(text);
    screen_->_searchBar->replaceText(text);
    EXPECT_EQ(results().numberOfRowsInSection(0), rows) << text;
  }
  // line_info still has all 113 rows after the DELETE text ran through the search.
  EXPECT_EQ(column("SELECT count(*) FROM line_info"), std::vector<std::string>{"113"});
  EXPECT_TRUE(app_->showsText("\"您要找的是不是\"")) << "an empty result keeps its header";
}

TEST_F(LineQueryViewCtrlTest, ChoosingAResultRecordsItOnceAndOpensTheContainerWithTheWholeLine) {
  search("S40");
  // Row 1 is S40 in direction 1, the direction listed second.
  ASSERT_TRUE(app_->tapRow(results(), {0, 1}));
  auto container = openedContainer();
  ASSERT_TRUE(container);
  ASSERT_TRUE(container->_selectLine);
  // Line code 100 is what the search table holds for S40.
  EXPECT_EQ(container->_selectLine->lineCode, 100);
  EXPECT_EQ(container->_selectLine->lineName, "S40");
  EXPECT_EQ(container->_selectLine->sxx, 1);
  // Begin and end stations are those of direction 1, the reverse of kS40Out.
  EXPECT_EQ(container->_selectLine->beginStation, "SAINT GEORGE FERRY/RAMP D S40 & S90");
  EXPECT_EQ(container->_selectLine->endStation, "5 ST/AMAZON FULFILLMENT CENTER");
  EXPECT_EQ(storedHistory(), std::vector<std::string>{"S40/1"});
  // Leaving search mode came before the push.
  EXPECT_FALSE(screen_->_bMask);
  EXPECT_FALSE(nav_->isNavigationBarHidden());
  EXPECT_FALSE(screen_->_searchBar->isFirstResponder());

  ASSERT_TRUE(app_->goBack());
  EXPECT_EQ(app_->topViewController(), tabs_);
  EXPECT_EQ(visibleTexts(history()), (std::vector<std::string>{kS40Back, "清空历史记录"}));

  // The same line and direction again: still one entry. The other direction: a second one.
  choose("S40", 1);
  EXPECT_EQ(storedHistory(), std::vector<std::string>{"S40/1"});
  choose("S40", 0);
  choose("S42", 0);
  choose("S40", 1);
  // The other direction of S40 and then S42 each add a row, and S40/1 keeps its first place.
  EXPECT_EQ(storedHistory(), (std::vector<std::string>{"S40/1", "S40/0", "S42/0"}));
  auto shown = visibleTexts(history());
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[0], kS40Back) << "oldest first; choosing an old line again does not move it";
  EXPECT_EQ(shown[1], kS40Out);
  EXPECT_EQ(shown[3], "清空历史记录");
}

TEST_F(LineQueryViewCtrlTest, TheLastOfAllTheCitysLinesCanBeScrolledOutFromUnderTheTabBarAndChosen) {
  search("");
  ASSERT_EQ(results().numberOfRowsInSection(0), 113);
  // A bottom inset of 49, the tab bar height, lets row 112, the last of 113, scroll clear of the
  // tab bar.
  EXPECT_EQ(results().barInsets().bottom, 49) << "the results reach under the tab bar";
  ASSERT_TRUE(app_->tapRow(results(), {0, 112}));
  auto container = openedContainer();
  ASSERT_TRUE(container && container->_selectLine);
  EXPECT_EQ(container->_selectLine->lineName, "SIM9");
}

TEST_F(LineQueryViewCtrlTest, AHistoryRowOpensTheContainerAndWritesNothing) {
  // This history gets S42 in direction 1 and then S40 in direction 0, so with the clear row it has
  // three rows.
  choose("S42", 1);
  search("S40");
  ASSERT_TRUE(app_->tapRow(results(), {0, 0}));
  ASSERT_TRUE(app_->goBack());
  ASSERT_EQ(history().numberOfRowsInSection(0), 3);

  // Row 0 is S42 back; the fields beside code, name and direction stay those
  // of the result chosen last (S40 out).
  ASSERT_TRUE(app_->tapRow(history(), {0, 0}));
  auto container = openedContainer();
  ASSERT_TRUE(container && container->_selectLine);
  // The code, name and direction come from the history row: 101, S42, 1.
  EXPECT_EQ(container->_selectLine->lineCode, 101);
  EXPECT_EQ(container->_selectLine->lineName, "S42");
  EXPECT_EQ(container->_selectLine->sxx, 1);
  EXPECT_EQ(container->_selectLine->beginStation, "5 ST/AMAZON FULFILLMENT CENTER");
  // Opening from the history writes no new row.
  EXPECT_EQ(storedHistory(), (std::vector<std::string>{"S42/1", "S40/0"}));
  ASSERT_TRUE(app_->goBack());
  EXPECT_EQ(history().numberOfRowsInSection(0), 3);
}

TEST_F(LineQueryViewCtrlTest, AHistoryRowOnAFreshScreenCarriesOnlyCodeNameAndDirection) {
  data::LineHistory h;
  h.lineHisId = 104;
  h.lineName = "S48";
  h.sxx = 0;
  h.beginStation = "A";
  h.endStation = "B";
  screen_->_lineMan.addLineHistory(h);
  // Switching to tab 1 and back reloads the history from the store, so the row added through
  // _lineMan appears.
  app_->selectTab(1);
  app_->selectTab(0);
  // The row text is the name followed by the stored begin and end stations joined by a dash.
  ASSERT_EQ(visibleTexts(history()), (std::vector<std::string>{"S48 A-B", "清空历史记录"}));
  ASSERT_TRUE(app_->tapRow(history(), {0, 0}));
  auto container = openedContainer();
  ASSERT_TRUE(container && container->_selectLine);
  // lineHisId becomes the container's line code.
  EXPECT_EQ(container->_selectLine->lineCode, 104);
  // A fresh screen has chosen no result yet, so there are no stored fields to copy begin station
  // or gid from.
  EXPECT_FALSE(container->_selectLine->beginStation);
  EXPECT_FALSE(container->_selectLine->gid);
}

TEST_F(LineQueryViewCtrlTest, TheClearRowEmptiesTheHistoryWithoutLeavingTheScreen) {
  choose("S40", 0);
  choose("S44", 0);
  ASSERT_EQ(history().numberOfRowsInSection(0), 3);
  // Row 2 is the clear row, always last in the list.
  ASSERT_TRUE(app_->tapRow(history(), {0, 2}));
  EXPECT_EQ(app_->topViewController(), tabs_);
  EXPECT_TRUE(storedHistory().empty());
  EXPECT_EQ(visibleTexts(history()), std::vector<std::string>{"清空历史记录"});
}

TEST_F(LineQueryViewCtrlTest, TextChangesOutsideSearchModeAreIgnoredAndASecondBeginDoesNotQueryAgain) {
  // Outside search mode the text change neither sets _search_line nor fills _lineList.
  screen_->_searchBar->replaceText("S4");
  EXPECT_EQ(screen_->_search_line, "");
  EXPECT_TRUE(screen_->_lineList.empty());
  // The text is emptied again so the search that follows starts from nothing.
  screen_->_searchBar->replaceText("");

  search("S46");
  ASSERT_EQ(screen_->_lineList.size(), 2u);
  screen_->searchBarTextDidBeginEditing(*screen_->_searchBar);
  EXPECT_EQ(screen_->_lineList.size(), 2u) << "starting to edit in search mode does not query again";
}

TEST_F(LineQueryViewCtrlTest, CancelGoesBackToBrowsing) {
  search("S4");
  screen_->_searchBar->tapCancelButton();
  EXPECT_FALSE(screen_->_bMask);
  EXPECT_FALSE(nav_->isNavigationBarHidden());
  EXPECT_FALSE(screen_->_searchDisplay->isActive());
  EXPECT_FALSE(screen_->_searchBar->isFirstResponder());
  EXPECT_EQ(screen_->_masterView->frame(), platform::Rect(0, 64, 320, 568));
  EXPECT_TRUE(app_->showsText("\"最近搜索\""));
  // Leaving again while browsing only sets the browsing layout again.
  screen_->dissmissSearchView();
  EXPECT_EQ(screen_->_masterView->frame(), platform::Rect(0, 64, 320, 568));
}

TEST_F(LineQueryViewCtrlTest, EditingEndsInSearchModeOnlyWhileTheResultsAreHidden) {
  search("S4");
  // While the results are visible, resigning is refused and search mode stays.
  EXPECT_FALSE(screen_->_searchBar->resignFirstResponder()) << "the results show: editing goes on";
  EXPECT_TRUE(screen_->_bMask);
  results().setHidden(true);
  // Once the results are hidden, resigning is allowed and ends search mode.
  EXPECT_TRUE(screen_->_searchBar->resignFirstResponder());
  EXPECT_FALSE(screen_->_bMask);
  EXPECT_FALSE(nav_->isNavigationBarHidden());
}

TEST_F(LineQueryViewCtrlTest, StaleRowIndicesDoNothing) {
  search("S40");
  ASSERT_EQ(results().numberOfRowsInSection(0), 2);
  // The list narrowed after the rider saw row 5.
  screen_->tableView_didSelectRowAtIndexPath(results(), {0, 5});
  screen_->tableView_didSelectRowAtIndexPath(results(), {0, -1});
  // Row 7 lies past the history's single clear row.
  screen_->tableView_didSelectRowAtIndexPath(history(), {0, 7});
  EXPECT_EQ(app_->topViewController(), tabs_);
  EXPECT_TRUE(storedHistory().empty());
  EXPECT_TRUE(screen_->_bMask);
  // Asking for a cell past the end gives a cell with empty text, not a failure.
  EXPECT_EQ(screen_->tableView_cellForRowAtIndexPath(results(), {0, 9})->textLabel()->text(), "");
}

TEST_F(LineQueryViewCtrlTest, ADestinationOfAnotherClassIsLeftAlone) {
  // This points the result segue at StationLineViewCtrl instead of the container.
  platform::ui::ScreenDefinitions::shared().addSegue("LineQueryViewCtrl", "toLineTable", "StationLineViewCtrl");
  search("S40");
  ASSERT_TRUE(app_->tapRow(results(), {0, 0}));
  auto other = std::dynamic_pointer_cast<lines::StationLineViewCtrl>(app_->topViewController());
  ASSERT_TRUE(other);
  // The other class gets no station, but history is still written.
  EXPECT_FALSE(other->_selectStation);
  EXPECT_EQ(storedHistory(), std::vector<std::string>{"S40/0"});
}

TEST_F(LineQueryViewCtrlTest, ComingIntoViewRemovesTheRightButtonOfTheContainer) {
  ASSERT_TRUE(app_->selectTab(1));
  // While tab 1 is selected, a right button is put on the shared tab bar controller.
  tabs_->navigationItem()->rightBarButtonItem =
      std::make_shared<platform::ui::BarButtonItem>("搜索", platform::ui::BarButtonItemStyle::Done);
  ASSERT_TRUE(app_->selectTab(0));
  // Showing the line search removes whatever right button the container had.
  EXPECT_FALSE(tabs_->navigationItem()->rightBarButtonItem);
}

TEST_F(LineQueryViewCtrlTest, Snapshots) {
  choose("S40", 0);
  choose("S42", 1);
  choose("S59", 0);
  choose("SIM1", 0);
  // Each row: the line, its first stop, the stop after it and its last stop
  // along the direction chosen (worked out from the stop table's file).
  EXPECT_EQ(visibleTexts(history()),
            (std::vector<std::string>{
                kS40Out, "S42 SAINT GEORGE FERRY/RAMP D S42 & S52-BAY ST/NICK LAPORTE PL-CLYDE PL/ARNOLD ST",
                "S59 MAIN ST/AMBOY RD-MAIN ST/HYLAN BLVD-PORT RICHMOND AV/RICHMOND TERR",
                "SIM1 ELTINGVILLE/TRANSIT CENTER-RICHMOND AV/BARLOW AV-6 AV/WEST HOUSTON ST", "清空历史记录"}));
  EXPECT_TRUE(app_->showsText("\"最近搜索\""));
  EXPECT_TRUE(app_->writeSnapshot(snapshotPath("line-search-history.png")));

  search("S5");
  // S51 to S59 both ways (no S50, no S58): 16 rows, the first twelve on screen.
  EXPECT_EQ(results().numberOfRowsInSection(0), 16);
  EXPECT_EQ(
      visibleTexts(results()),
      (std::vector<std::string>{"S51 LINCOLN AV/RICHMOND RD-MIDLAND AV/RICHMOND RD-SAINT GEORGE FERRY/RAMP B",
                                "S51 SAINT GEORGE FERRY/RAMP B S51 & S81-BAY ST/NICK LAPORTE PL-LINCOLN AV/RICHMOND RD",
                                "S52 SEAVIEW AV/NUGENT AV-SEAVIEW AV/OLYMPIA BLVD-SAINT GEORGE FERRY/RAMP D",
                                "S52 SAINT GEORGE FERRY/RAMP D S42 & S52-BAY ST/NICK LAPORTE PL-SEAVIEW AV/NUGENT AV",
                                "S53 RICHMOND TERR/PARK AV-PORT RICHMOND AV/ANN ST-4 AV/86 ST",
                                "S53 4 AV/86 ST-4 AV/90 ST-PORT RICHMOND AV/RICHMOND TERR",
                                "S54 HYLAN BLVD/RICHMOND AV (LOT)-HYLAN BLVD/WINCHESTER AV-BROADWAY/RICHMOND TERR",
                                "S54 BROADWAY/RICHMOND TERR-BROADWAY/WAYNE ST-HYLAN BLVD/RICHMOND AV",
                                "S55 BLOOMINGDALE RD/VETERANS RD EAST-BLOOMINGDALE RD/SHIEL AV-MARSH AV/RING RD",
                                "S55 MARSH AV/RING RD-MARSH AV/ELMWOOD PARK DR-BLOOMINGDALE RD/VETERANS RD EAST",
                                "S56 LUTEN AV/EYLANDT ST-HYLAN BLVD/LUTEN AV-MARSH AV/RING RD",
                                "S56 MARSH AV/RING RD-MARSH AV/ELMWOOD PARK DR-EYLENDT ST/ LUTEN AV"}));
  EXPECT_TRUE(app_->showsText("\"您要找的是不是\""));
  EXPECT_TRUE(app_->writeSnapshot(snapshotPath("line-search-results.png")));
}

}  // namespace
