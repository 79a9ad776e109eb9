/*
 * Tests a search bar tied to a search display controller whose results table the screen fills.
 * SearchScreen is both the bar's delegate and the results table's data source and delegate. Its
 * mask flag is set when editing first begins and cleared by cancel. That flag decides whether
 * typed text filters the results and whether editing may end. Each callback appends to log, so the
 * tests check the order of callbacks along with first-responder state and row counts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppTest.h"
#include "platform/ui/App.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SearchDisplayController.h"

using namespace platform::ui;

namespace {

// A search screen in the app's manner: the search bar's delegate, and the
// data source of the search display's results table.
class SearchScreen : public ViewController,
                     public SearchBarDelegate,
                     public TableViewDataSource,
                     public TableViewDelegate {
 public:
  std::vector<std::string> log;
  std::shared_ptr<SearchBar> bar;
  std::shared_ptr<SearchDisplayController> display;
  // True from the first begin until cancel; while true, typed text filters results and
  // searchBarShouldEndEditing refuses.
  bool mask = false;
  std::vector<std::string> results;
  void viewDidLoad() override {
    bar = std::make_shared<SearchBar>(Rect(0, 64, 320, 44));
    bar->setDelegate(this);
    bar->setPlaceholder("请输入公交线路");
    // The display controller must exist before the bar is tapped, since the begin callback uses
    // it.
    display = SearchDisplayController::create(bar, this);
    display->setSearchResultsDataSource(this);
    display->setSearchResultsDelegate(this);
    view()->addSubview(bar);
  }
  void searchBarTextDidBeginEditing(SearchBar&) override {
    log.push_back("begin");
    // A repeat begin while mask is set only logs, so the current results are not reset.
    if (mask) return;
    mask = true;
    display->setActive_animated(true, false);
    // All three lines are listed at first, so the table reports 3 rows right after the tap.
    results = {"1路", "10路", "2路"};
    display->searchResultsTableView()->setHidden(false);
    display->searchResultsTableView()->reloadData();
  }
  void searchBar_textDidChange(SearchBar&, const std::string& text) override {
    log.push_back("change " + text);
    if (!mask) return;
    results.clear();
    // rfind(text, 0) == 0 is a prefix test: "1" keeps 1路 and 10路, while "10" keeps only 10路.
    for (auto r : {"1路", "10路", "2路"})
      if (std::string(r).rfind(text, 0) == 0) results.push_back(r);
  }
  void searchBarCancelButtonClicked(SearchBar& b) override {
    log.push_back("cancel");
    mask = false;
    // The display is turned off and mask cleared before endEditing, so the should-end callback
    // then returns true and "did end" follows.
    display->setActive_animated(false, false);
    b.endEditing(true);
  }
  bool searchBarShouldEndEditing(SearchBar& b) override {
    log.push_back("should end");
    // This resign from inside the callback adds no second "should end" to the log, as the cancel
    // test's log shows.
    b.resignFirstResponder();  // nested: ignored
    // False while mask is set, so a plain resignFirstResponder fails during a search.
    return !mask;
  }
  void searchBarTextDidEndEditing(SearchBar&) override { log.push_back("did end"); }
  int tableView_numberOfRowsInSection(TableView&, int) override { return static_cast<int>(results.size()); }
  std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(TableView& tv, const IndexPath& ip) override {
    auto cell = tv.dequeueReusableCellWithIdentifier("cellid");
    if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "cellid");
    // ip.row indexes results directly; the row count returns results.size(), so it stays in range.
    cell->textLabel()->setText(results[static_cast<size_t>(ip.row)]);
    return cell;
  }
};

class SearchBarTest : public testsupport::AppTest {
 protected:
  std::shared_ptr<SearchScreen> screen = std::make_shared<SearchScreen>();
};

TEST_F(SearchBarTest, TypingTellsTheDelegateKeyByKeyAndTheResultsFollow) {
  App app(NavigationController::withRoot(screen));
  // With no first responder the typed text goes nowhere and nothing is logged.
  EXPECT_FALSE(app.typeText("1")) << "nothing is first responder yet";
  ASSERT_TRUE(app.tapView(screen->bar));
  EXPECT_TRUE(screen->bar->isFirstResponder());
  EXPECT_TRUE(screen->display->isActive());
  // The three rows come from the list set in the begin callback.
  EXPECT_EQ(screen->display->searchResultsTableView()->numberOfRowsInSection(0), 3);
  EXPECT_TRUE(app.typeText("10"));
  // Each key is its own change call: "1" and then "10".
  EXPECT_EQ(screen->log, (std::vector<std::string>{"begin", "change 1", "change 10"}));
  EXPECT_TRUE(app.showsText("\"10路\""));
  EXPECT_FALSE(app.showsText("\"2路\""));
  app.deleteBackward();
  EXPECT_EQ(screen->log.back(), "change 1");
  // Back to "1", the prefix filter keeps 1路 and 10路, which makes 2 rows.
  EXPECT_EQ(screen->display->searchResultsTableView()->numberOfRowsInSection(0), 2);
}

TEST_F(SearchBarTest, ChineseTextIsTypedAndDeletedByWholeCharacters) {
  App app(NavigationController::withRoot(screen));
  app.tapView(screen->bar);
  app.typeText("火车站");
  EXPECT_EQ(screen->log.back(), "change 火车站");
  app.deleteBackward();
  // One delete removes a whole character, not a single byte of its UTF-8 encoding.
  EXPECT_EQ(screen->bar->text(), "火车");
}

TEST_F(SearchBarTest, EditingEndsOnlyWhenTheDelegateAllows) {
  App app(NavigationController::withRoot(screen));
  app.tapView(screen->bar);
  // mask is set after the tap, so the delegate refuses and the bar stays first responder.
  EXPECT_FALSE(screen->bar->resignFirstResponder());
  EXPECT_TRUE(screen->bar->isFirstResponder());
  screen->bar->tapCancelButton();
  EXPECT_FALSE(screen->bar->isFirstResponder());
  EXPECT_FALSE(screen->display->isActive());
  EXPECT_EQ(screen->display->searchResultsTableView()->superview(), nullptr);
  // Cancel clears mask before endEditing, so should-end is asked only once, by the failed resign,
  // and "did end" comes last.
  EXPECT_EQ(screen->log, (std::vector<std::string>{"begin", "should end", "cancel", "did end"}));
  screen->log.clear();
  EXPECT_TRUE(app.tapView(screen->bar));
  // Cancel cleared mask, so a new tap starts a fresh search and logs only "begin".
  EXPECT_EQ(screen->log, std::vector<std::string>{"begin"});
}

TEST_F(SearchBarTest, TheResultsTableLiesBelowTheBarAndHidesUntilTextIsTyped) {
  App app(NavigationController::withRoot(screen));
  screen->display->setActive_animated(true, false);
  auto results = screen->display->searchResultsTableView();
  EXPECT_EQ(results->superview(), screen->view());
  // Bar y 64 plus its height 44 puts the table at y 108, just below it.
  EXPECT_EQ(results->frame().y(), 108);
  // Activating the display directly skips the begin callback, so nothing has unhidden the table
  // yet.
  EXPECT_TRUE(results->isHidden());
  screen->bar->becomeFirstResponder();
  app.typeText("2");
  EXPECT_FALSE(results->isHidden());
}

}  // namespace
