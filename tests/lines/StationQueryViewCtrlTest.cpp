/*
 * Drives the station search screen through the SearchTabTest fixture. While browsing, the screen
 * shows a recent-search table that always ends in a clear row. Starting an edit masks the screen
 * and hides the navigation bar, and typed text lists the distinct stop names from ZD_XX that
 * contain it. Tapping a result stores the name in station_his_info and pushes a
 * StationLineViewCtrl. Expected counts come from column() queries on the same database, so they
 * follow the data. The choose helper runs a search, a tap and a return in sequence, so a test can
 * build up history one step at a time.
 */
#include <gtest/gtest.h>

#include "ScreenTest.h"
#include "lines/LineTabBarCtrl.h"
#include "lines/StationLineViewCtrl.h"
#include "lines/StationQueryViewCtrl.h"
#include "platform/ui/BarButtonItem.h"

using lines::StationLineViewCtrl;
using lines::StationQueryViewCtrl;
using platform::ui::TableViewCellAccessoryType;

namespace {

class StationQueryViewCtrlTest : public SearchTabTest<StationQueryViewCtrl, 1> {
 protected:
  // Ordering by rowid returns the names in the order they were inserted, so the tests check order
  // as well as content.
  std::vector<std::string> storedHistory() { return column("SELECT * FROM station_his_info ORDER BY rowid"); }
  std::shared_ptr<StationLineViewCtrl> openedStation() {
    // This is null when the top controller is not a StationLineViewCtrl, which is what
    // ASSERT_TRUE(openedStation()) relies on.
    return std::dynamic_pointer_cast<StationLineViewCtrl>(app_->topViewController());
  }
  // Searches, taps the result row whose text is `name` and comes back.
  void choose(const std::string& text, const std::string& name) {
    search(text);
    auto shown = visibleTexts(results());
    // The row is located by its text rather than by a fixed index, because result order comes from
    // the query.
    auto it = std::find(shown.begin(), shown.end(), name);
    // A fatal assertion in this helper only returns from choose, and the calling test carries on,
    // so any failure here shows up as a second failure further down.
    ASSERT_NE(it, shown.end()) << name;
    ASSERT_TRUE(app_->tapRow(results(), {0, static_cast<int>(it - shown.begin())}));
    ASSERT_TRUE(openedStation());
    // Returning to the search screen leaves the history table rebuilt for the next choose call or
    // check.
    ASSERT_TRUE(app_->goBack());
  }
};

TEST_F(StationQueryViewCtrlTest, BrowsingShowsOnlyTheClearRowUnderRecentSearches) {
  EXPECT_FALSE(screen_->_bMask);
  // In browsing mode the master view starts at y 64. Once search mode hides the navigation bar it
  // moves to y 20, as the next test shows, a shift of 44.
  EXPECT_EQ(screen_->_masterView->frame(), platform::Rect(0, 64, 320, 568));
  EXPECT_EQ(screen_->_searchBar->placeholder(), "请输入公交站点");
  EXPECT_EQ(history().frame(), platform::Rect(0, 44, 320, 411));
  EXPECT_TRUE(app_->showsText("\"最近搜索\""));
  // With nothing stored, the clear row is the only row in the history table.
  EXPECT_EQ(visibleTexts(history()), std::vector<std::string>{"清空历史记录"});
  auto clear = history().cellForRowAtIndexPath({0, 0});
  EXPECT_EQ(clear->textLabel()->textAlignment(), platform::TextAlignment::Center);
  EXPECT_EQ(clear->accessoryType(), TableViewCellAccessoryType::None);
  // Tapping the clear row on an empty history pushes nothing: the tab container stays on top and
  // storage stays empty.
  ASSERT_TRUE(app_->tapRow(history(), {0, 0}));
  EXPECT_EQ(app_->topViewController(), tabs_);
  EXPECT_TRUE(storedHistory().empty());
}

TEST_F(StationQueryViewCtrlTest, TypingListsTheDistinctStopNamesThatContainTheText) {
  // An empty search only enters search mode, so the mask shows and the bar hides, but the results
  // table stays hidden until there is text.
  search("");
  EXPECT_TRUE(screen_->_bMask);
  EXPECT_TRUE(nav_->isNavigationBarHidden());
  EXPECT_EQ(screen_->_masterView->frame(), platform::Rect(0, 20, 320, 568));
  EXPECT_TRUE(screen_->_stationList.empty()) << "starting to edit makes no query";
  EXPECT_TRUE(results().isHidden());

  ASSERT_TRUE(app_->typeText("eltingville"));
  EXPECT_FALSE(results().isHidden());
  EXPECT_EQ(screen_->_search_station, "eltingville");
  // DISTINCT is used because a stop name can appear on several rows of ZD_XX; the row count must
  // match the number of distinct names, not the number of rows.
  const auto want = column("SELECT DISTINCT zdname FROM ZD_XX WHERE zdname LIKE '%eltingville%'");
  ASSERT_FALSE(want.empty());
  EXPECT_EQ(results().numberOfRowsInSection(0), static_cast<int>(want.size()));
  // The typed text was lower case while the shown names are upper case, so the match ignores ASCII
  // case.
  for (const auto& text : visibleTexts(results())) EXPECT_NE(text.find("ELTINGVILLE"), std::string::npos) << text;
  EXPECT_TRUE(app_->showsText("\"您要找的是不是\""));

  // Deleting the whole text lists every distinct stop name.
  app_->deleteBackward(11);
  // Removing all 11 characters of "eltingville" empties the text, and the expected count is again
  // read from the table rather than fixed.
  EXPECT_EQ(results().numberOfRowsInSection(0), std::stoi(column("SELECT count(DISTINCT zdname) FROM ZD_XX").at(0)));
}

// A letter after a wildcard finds most names: every one of them scrolls
// into view, to the last, in the order the query gives on the stop table.
TEST_F(StationQueryViewCtrlTest, EveryRowOfAWildcardSearchScrollsIntoViewInTheOrderOfTheQuery) {
  // This enters search mode first, because text changes outside search mode are ignored, as a
  // later test shows.
  search("");
  expectEveryNameOfAWildcardTextInView(*app_, *screen_->_searchBar, results());
}

TEST_F(StationQueryViewCtrlTest, TypedTextIsBoundNeverPastedIntoTheQuery) {
  search("");
  // Each text holds quotes, statement text or non-Latin characters and matches no stop name, so
  // zero rows shows it was compared as a value.
  for (const std::string text : {"O'BRIEN", "x' OR '1'='1", "'); DROP TABLE ZD_XX; --", "火车站"}) {
    SCOPED_TRACE(text);
    // replaceText swaps in the whole text, so each case is queried on its own rather than appended
    // to the last one.
    screen_->_searchBar->replaceText(text);
    EXPECT_EQ(results().numberOfRowsInSection(0), 0) << text;
  }
  // After all four texts, the stop table still holds its full row count.
  EXPECT_EQ(column("SELECT count(*) FROM ZD_XX"), std::vector<std::string>{"4585"});
}

TEST_F(StationQueryViewCtrlTest, ChoosingAFoundStopRecordsItOnceAndOpensItsLines) {
  search("TRANSIT CENTER");
  const auto shown = visibleTexts(results());
  ASSERT_FALSE(shown.empty());
  ASSERT_TRUE(app_->tapRow(results(), {0, 0}));
  auto opened = openedStation();
  ASSERT_TRUE(opened);
  // The pushed screen and the search screen both hold the chosen name.
  EXPECT_EQ(opened->_selectStation, shown[0]);
  EXPECT_EQ(screen_->_selectStation, shown[0]);
  // A single tap stores exactly one history row.
  EXPECT_EQ(storedHistory(), std::vector<std::string>{shown[0]});
  // Choosing a result ends search mode, bringing back the unmasked screen and the navigation bar.
  EXPECT_FALSE(screen_->_bMask);
  EXPECT_FALSE(nav_->isNavigationBarHidden());

  ASSERT_TRUE(app_->goBack());
  // Stored names are listed above the clear row, in the order they were stored.
  EXPECT_EQ(visibleTexts(history()), (std::vector<std::string>{shown[0], "清空历史记录"}));
  // Again: nothing new. Another: appended just above the clear row.
  choose("TRANSIT CENTER", shown[0]);
  choose("VICTORY BLVD/BAY", "VICTORY BLVD/BAY ST");
  choose("TRANSIT CENTER", shown[0]);
  // TRANSIT CENTER was chosen three times but is stored once, and it keeps the position of its
  // first choice.
  EXPECT_EQ(storedHistory(), (std::vector<std::string>{shown[0], "VICTORY BLVD/BAY ST"}));
  EXPECT_EQ(visibleTexts(history()), (std::vector<std::string>{shown[0], "VICTORY BLVD/BAY ST", "清空历史记录"}));
}

TEST_F(StationQueryViewCtrlTest, AHistoryRowOpensItsStopAndStoresNothing) {
  choose("VICTORY BLVD/BAY", "VICTORY BLVD/BAY ST");
  // Row 0 is the one stored name; opening it from history does not append it again.
  ASSERT_TRUE(app_->tapRow(history(), {0, 0}));
  auto opened = openedStation();
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->_selectStation, "VICTORY BLVD/BAY ST");
  EXPECT_EQ(storedHistory(), std::vector<std::string>{"VICTORY BLVD/BAY ST"});
}

TEST_F(StationQueryViewCtrlTest, TheClearRowEmptiesTheHistory) {
  choose("VICTORY BLVD/BAY", "VICTORY BLVD/BAY ST");
  // With one name stored, the clear row sits at index 1, always after the last stored name.
  ASSERT_TRUE(app_->tapRow(history(), {0, 1}));
  EXPECT_EQ(app_->topViewController(), tabs_);
  EXPECT_TRUE(storedHistory().empty());
  EXPECT_EQ(visibleTexts(history()), std::vector<std::string>{"清空历史记录"});
}

TEST_F(StationQueryViewCtrlTest, TextChangesOutsideSearchModeAreIgnored) {
  // No search has been started, so neither the query text nor the result list changes.
  screen_->_searchBar->replaceText("BAY");
  EXPECT_EQ(screen_->_search_station, "");
  EXPECT_TRUE(screen_->_stationList.empty());
}

TEST_F(StationQueryViewCtrlTest, CancelAndEndingTheEditWithNoResultsGoBackToBrowsing) {
  search("BAY");
  // Cancel restores the browsing layout at y 64 with the navigation bar shown.
  screen_->_searchBar->tapCancelButton();
  EXPECT_FALSE(screen_->_bMask);
  EXPECT_FALSE(nav_->isNavigationBarHidden());
  EXPECT_EQ(screen_->_masterView->frame(), platform::Rect(0, 64, 320, 568));

  search("");  // the results stay hidden while nothing is typed
  EXPECT_TRUE(screen_->_bMask);
  // Ending the edit with nothing typed also leaves search mode.
  EXPECT_TRUE(screen_->_searchBar->resignFirstResponder());
  EXPECT_FALSE(screen_->_bMask);
}

TEST_F(StationQueryViewCtrlTest, StaleRowIndicesAndForeignDestinationsDoNothing) {
  search("RICHMOND AV/YUKON");
  ASSERT_EQ(results().numberOfRowsInSection(0), 2);  // LIKE ignores the case of ASCII letters
  // There are only 2 result rows, so row 4 is past the end and the call must be ignored.
  screen_->tableView_didSelectRowAtIndexPath(results(), {0, 4});
  // With empty history the history table has just the clear row, so row 3 is past its end too.
  screen_->tableView_didSelectRowAtIndexPath(history(), {0, 3});
  EXPECT_EQ(app_->topViewController(), tabs_);
  EXPECT_TRUE(storedHistory().empty());

  // This points the toSearchLine segue at a LineTabBarCtrl. The tap still pushes it, but nothing
  // is passed into a destination of that type.
  platform::ui::ScreenDefinitions::shared().addSegue("StationQueryViewCtrl", "toSearchLine", "LineTabBarCtrl");
  ASSERT_TRUE(app_->tapRow(results(), {0, 0}));
  auto other = std::dynamic_pointer_cast<lines::LineTabBarCtrl>(app_->topViewController());
  ASSERT_TRUE(other);
  EXPECT_FALSE(other->_selectLine);
}

TEST_F(StationQueryViewCtrlTest, ComingIntoViewRemovesTheRightButtonOfTheContainer) {
  ASSERT_TRUE(app_->selectTab(0));
  // A button placed on the tab container's navigation item must be removed when this screen's tab
  // is selected.
  tabs_->navigationItem()->rightBarButtonItem =
      std::make_shared<platform::ui::BarButtonItem>("搜索", platform::ui::BarButtonItemStyle::Done);
  ASSERT_TRUE(app_->selectTab(1));
  EXPECT_FALSE(tabs_->navigationItem()->rightBarButtonItem);
}

TEST_F(StationQueryViewCtrlTest, Snapshots) {
  choose("ELTINGVILLE", "ELTINGVILLE/TRANSIT CENTER");
  choose("VICTORY BLVD/BAY", "VICTORY BLVD/BAY ST");
  // The history lists the three names in the order they were chosen, with the clear row last.
  choose("YUKON", "RICHMOND AV/YUKON AV");
  EXPECT_EQ(visibleTexts(history()), (std::vector<std::string>{"ELTINGVILLE/TRANSIT CENTER", "VICTORY BLVD/BAY ST",
                                                               "RICHMOND AV/YUKON AV", "清空历史记录"}));
  EXPECT_TRUE(app_->showsText("\"最近搜索\""));
  EXPECT_TRUE(app_->writeSnapshot(snapshotPath("station-search-history.png")));

  search("RICHMOND");
  // 191 distinct stop names hold "RICHMOND"; they come in the order the stop
  // table lists them (counted and listed from the stop table's file).
  EXPECT_EQ(results().numberOfRowsInSection(0), 191);
  // Of the 191 matching rows, only the first 12, the ones on screen, are returned by visibleTexts.
  EXPECT_EQ(
      visibleTexts(results()),
      (std::vector<std::string>{"RICHMOND TERR/SOUTH AV", "RICHMOND TERR/POST LN", "RICHMOND TERR/ANDROS AV",
                                "RICHMOND TERR/HARBOR RD", "RICHMOND TERR/UNION AV", "RICHMOND TERR/VAN PELT AV",
                                "RICHMOND TERR/SIMONSON AV", "RICHMOND TERR/HOUSEMAN AV", "RICHMOND TERR/GRANITE AV",
                                "RICHMOND TERR/MORNINGSTAR RD", "RICHMOND TERR/JOHN ST", "RICHMOND TERR/NICHOLAS AV"}));
  EXPECT_TRUE(app_->writeSnapshot(snapshotPath("station-search-results.png")));
}

}  // namespace
