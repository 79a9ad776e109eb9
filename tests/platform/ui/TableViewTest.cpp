/*
 * Tests the table view's lazy cell building, cell reuse, reload, row taps, default and custom
 * headers, and pinned section headers. ListScreen serves rows from a string vector with a 16-point
 * header. It counts the cells it creates and records the rows asked for and selected, so the tests
 * compare these with what the frame should show. The fixture's fill replaces the rows; after a
 * change the table is reloaded or laid out again before checking. Some tests build a bare
 * TableView with their own data source to compare the plain and grouped styles.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AppTest.h"
#include "platform/ui/App.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"

using namespace platform::ui;

namespace {

// A list screen as the app's screens build them: "cellid" reuse, a header.
class ListScreen : public ViewController, public TableViewDataSource, public TableViewDelegate {
 public:
  std::vector<std::string> rows;
  std::shared_ptr<TableView> table;
  // Grows across loads and scrolls; tests clear it before the step they measure.
  std::vector<int> asked;  // rows whose cells were asked for
  // Goes up only when dequeue returns no cell, so an unchanged count means every row reused a
  // cell.
  int made = 0;            // cells made because none could be reused
  std::vector<IndexPath> selected;
  void viewDidLoad() override {
    table = std::make_shared<TableView>(Rect(0, 0, 320, 440));
    table->setDataSource(this);
    table->setDelegate(this);
    view()->addSubview(table);
  }
  int tableView_numberOfRowsInSection(TableView&, int) override { return static_cast<int>(rows.size()); }
  std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(TableView& tv, const IndexPath& ip) override {
    asked.push_back(ip.row);
    auto cell = tv.dequeueReusableCellWithIdentifier("cellid");
    if (!cell) {
      cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "cellid");
      ++made;
    }
    cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    cell->textLabel()->setText(rows[static_cast<size_t>(ip.row)]);
    return cell;
  }
  // Every section gets a 16-point header, which shifts every row down 16 points.
  std::optional<double> tableView_heightForHeaderInSection(TableView&, int) override { return 16.0; }
  std::shared_ptr<View> tableView_viewForHeaderInSection(TableView& tv, int section) override {
    // Only section 0 gets a view; other sections return null.
    if (section != 0) return nullptr;
    auto label = std::make_shared<Label>(Rect(0, 0, tv.frame().width(), 16));
    label->setText("最近搜索");
    return label;
  }
  void tableView_didSelectRowAtIndexPath(TableView&, const IndexPath& ip) override { selected.push_back(ip); }
};

class TableViewTest : public testsupport::AppTest {
 protected:
  std::shared_ptr<ListScreen> screen = std::make_shared<ListScreen>();
  // Clears first, so each call replaces the rows instead of adding to them.
  void fill(int n) {
    screen->rows.clear();
    for (int i = 0; i < n; ++i) screen->rows.push_back("线路 " + std::to_string(i));
  }
};

TEST_F(TableViewTest, OnlyTheRowsThatTheFrameShowsAreBuilt) {
  fill(100);
  App app(NavigationController::withRoot(screen));
  // 440 points: a 16-point header and rows of 44 points: rows 0..9 show.
  EXPECT_EQ(screen->asked, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  // 16 + 100 * 44 = 4416: the header plus every row, built or not.
  EXPECT_EQ(screen->table->contentSize().height, 16 + 100 * 44);
  EXPECT_TRUE(app.showsText("线路 9"));
  EXPECT_FALSE(app.showsText("线路 10"));
  EXPECT_TRUE(app.showsText("最近搜索"));
}

TEST_F(TableViewTest, ScrolledOffCellsAreReusedForTheRowsComingIn) {
  fill(100);
  App app(NavigationController::withRoot(screen));
  const int madeAtStart = screen->made;
  screen->asked.clear();
  // Row 20 starts at 16 + 20 * 44 = 896; the 440-point frame ends at 1336, where row 29 ends.
  screen->table->setContentOffset({0, 16 + 44 * 20});  // rows 20..29 show
  app.layout();
  // The ten cells that scrolled off go to the pool and serve rows 20..29.
  EXPECT_EQ(screen->made, madeAtStart) << "every new row took a cell from the pool";
  EXPECT_EQ(screen->asked.front(), 20);
  // Row 0 is off screen, so it has no cell.
  EXPECT_EQ(screen->table->cellForRowAtIndexPath({0, 0}), nullptr);
  EXPECT_EQ(screen->table->cellForRowAtIndexPath({0, 20})->textLabel()->text(), "线路 20");
}

TEST_F(TableViewTest, ReloadAsksTheDataSourceAgainAndReusesCells) {
  fill(3);
  App app(NavigationController::withRoot(screen));
  // Three rows on show, and an empty pool at the start, make three cells.
  EXPECT_EQ(screen->made, 3);
  fill(2);
  screen->table->reloadData();
  EXPECT_EQ(screen->table->numberOfRowsInSection(0), 2);
  EXPECT_EQ(screen->made, 3);
  // The two rows reuse two of the three cells, so one stays in the pool.
  EXPECT_EQ(screen->table->reusePoolSize(), 1u);
  EXPECT_FALSE(app.showsText("线路 2"));
}

TEST_F(TableViewTest, ATapOnARowTellsTheDelegate) {
  fill(30);
  App app(NavigationController::withRoot(screen));
  EXPECT_TRUE(app.tapRow(*screen->table, {0, 3}));
  EXPECT_TRUE(app.tapRow(*screen->table, {0, 25})) << "scrolled into view first";
  // Row 30 is past the last row (29), so the tap fails and selects nothing.
  EXPECT_FALSE(app.tapRow(*screen->table, {0, 30}));
  ASSERT_EQ(screen->selected.size(), 2u);
  EXPECT_EQ(screen->selected[0].row, 3);
  EXPECT_EQ(screen->selected[1].row, 25);
  // A tap on the header (above the navigation bar: the table lies under it) selects nothing.
  screen->table->setContentOffset({0, 0});
  // At offset 0, window y 8 falls inside the 16-point header, not in a row.
  app.tap({100, 8});
  EXPECT_EQ(screen->selected.size(), 2u);
}

// Rows of many heights, some of none, in tens of thousands: at any offset
// (the top, row edges, between them, the end) the cells on show are those of
// exactly the rows whose rect reaches into the visible rect, and no other
// row is asked for.
TEST_F(TableViewTest, AtAnyOffsetTheRowsThatReachIntoTheFrameAndNoOthersAreBuilt) {
  struct Heights : ListScreen {
    std::optional<double> tableView_heightForRowAtIndexPath(TableView&, const IndexPath& ip) override {
      // Rows with r % 7 == 3 have no height; the rest run from 20 to 66, e.g. row 4 is 20 + 4 *
      // 11.5 = 66.
      return ip.row % 7 == 3 ? 0.0 : 20.0 + ip.row % 5 * 11.5;
    }
  };
  auto heights = std::make_shared<Heights>();
  for (int i = 0; i < 30000; ++i) heights->rows.push_back("站 " + std::to_string(i));
  App app(NavigationController::withRoot(heights));
  TableView& table = *heights->table;
  const double end = table.maxContentOffset().y;
  // The top of row 12345; the offsets 0.25 either side check rows that only touch the edge.
  const double edge = table.rectForRowAtIndexPath({0, 12345}).minY();
  struct Offset {
    const char* what;
    double y;
  };
  for (const Offset& offset :
       {Offset{"the top", 0}, Offset{"a row's edge", edge}, Offset{"just past it", edge + 0.25},
        Offset{"just before it", edge - 0.25}, Offset{"the middle", end / 2}, Offset{"the end", end}}) {
    SCOPED_TRACE(offset.what);
    heights->asked.clear();
    table.setContentOffset({0, offset.y});
    const auto shown = table.bounds();
    std::vector<int> want;
    for (int r = 0; r < 30000; ++r)
      if (table.rectForRowAtIndexPath({0, r}).intersects(shown)) want.push_back(r);
    std::vector<int> got;
    for (const auto& ip : table.indexPathsForVisibleRows()) got.push_back(ip.row);
    EXPECT_EQ(got, want);
    // Rows asked for must all be on show; cells kept from an earlier offset are not asked for
    // again.
    for (int r : heights->asked) EXPECT_TRUE(std::find(want.begin(), want.end(), r) != want.end()) << r;
  }
  // The last offset was the end, so the last of the 30000 rows has a cell.
  EXPECT_EQ(table.cellForRowAtIndexPath({0, 29999})->textLabel()->text(), "站 29999");
}

TEST_F(TableViewTest, ATableWithoutADataSourceIsEmpty) {
  TableView table(Rect(0, 0, 320, 400));
  // With no data source there are no sections and nothing to show.
  EXPECT_EQ(table.numberOfSections(), 0);
  EXPECT_TRUE(table.visibleCells().empty());
}

TEST_F(TableViewTest, TitlesMakeDefaultHeadersAndGroupedTablesDiffer) {
  struct Titles : TableViewDataSource {
    int tableView_numberOfRowsInSection(TableView&, int) override { return 1; }
    int numberOfSectionsInTableView(TableView&) override { return 2; }
    std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(TableView&, const IndexPath&) override {
      // Value1 style is what gives each cell the detail label checked below.
      return std::make_shared<TableViewCell>(TableViewCellStyle::Value1, "");
    }
    std::optional<std::string> tableView_titleForHeaderInSection(TableView&, int s) override {
      // Only section 0 has a title, so only it gets a default header.
      return s == 0 ? std::optional<std::string>("提醒方式") : std::nullopt;
    }
  };
  auto ds = std::make_shared<Titles>();
  for (auto style : {TableViewStyle::Plain, TableViewStyle::Grouped}) {
    SCOPED_TRACE("style " + std::to_string(static_cast<int>(style)));
    auto table = std::make_shared<TableView>(Rect(0, 0, 320, 400), style);
    table->setDataSource(ds);
    EXPECT_EQ(table->visibleCells().size(), 2u);
    const double first = table->rectForRowAtIndexPath({0, 0}).y();
    // The default header from the title puts the first row at 22 in a plain table and at 38 in a
    // grouped one.
    EXPECT_EQ(first, style == TableViewStyle::Plain ? 22 : 38);
    EXPECT_NE(table->cellForRowAtIndexPath({0, 0})->detailTextLabel(), nullptr);
  }
}

TEST_F(TableViewTest, APlainTablesSectionHeaderStaysOnTopWhileItsSectionShows) {
  // Two sections of 10 rows, each under a 16-point header.
  struct Sections : TableViewDataSource, TableViewDelegate, Object {
    std::vector<IndexPath> selected;
    int numberOfSectionsInTableView(TableView&) override { return 2; }
    int tableView_numberOfRowsInSection(TableView&, int) override { return 10; }
    std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(TableView&, const IndexPath&) override {
      return std::make_shared<TableViewCell>(TableViewCellStyle::Default, "");
    }
    std::optional<double> tableView_heightForHeaderInSection(TableView&, int) override { return 16.0; }
    std::shared_ptr<View> tableView_viewForHeaderInSection(TableView&, int section) override {
      auto v = std::make_shared<View>(Rect(0, 0, 320, 16));
      // Tag 100 + section lets the test find each header with viewWithTag.
      v->setTag(100 + section);
      return v;
    }
    void tableView_didSelectRowAtIndexPath(TableView&, const IndexPath& ip) override { selected.push_back(ip); }
  };
  auto sections = std::make_shared<Sections>();
  // Section 0: header 0..16, rows to 456; section 1: header 456..472, rows to 912.
  struct Case {
    TableViewStyle style;
    double offset;
    double header0, header1;  // -1: not on show
  };
  // At 450, section 0 ends at 456, so its 16-point header is pushed up to 456 - 16 = 440, and
  // header 1 sits at its own 456. At 600, section 0 has gone and header 1 is pinned at the offset.
  const std::vector<Case> cases = {
      {TableViewStyle::Plain, 0, 0, -1},      {TableViewStyle::Plain, 200, 200, -1},  // pinned at the top
      {TableViewStyle::Plain, 450, 440, 456},                                         // pushed up by the next section
      {TableViewStyle::Plain, 600, -1, 600},   // the next section's header pinned
      {TableViewStyle::Grouped, 200, -1, -1},  // a grouped table's headers scroll away
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("style " + std::to_string(static_cast<int>(c.style)) + ", offset " + std::to_string(c.offset));
    auto table = std::make_shared<TableView>(Rect(0, 0, 320, 200), c.style);
    table->setDataSource(sections);
    table->setDelegate(sections);
    table->setContentOffset({0, c.offset});
    // Lays out at the new offset before the header frames are read.
    table->layoutIfNeeded();
    for (int s = 0; s < 2; ++s) {
      auto header = table->viewWithTag(100 + s);
      const double want = s == 0 ? c.header0 : c.header1;
      // -1 means the header is absent or lies outside the visible bounds.
      if (want < 0) {
        EXPECT_TRUE(!header || !header->frame().intersects(table->bounds())) << c.offset << " section " << s;
      } else {
        ASSERT_TRUE(header) << c.offset << " section " << s;
        EXPECT_EQ(header->frame().y(), want) << c.offset << " section " << s;
      }
    }
  }
  // A touch on the pinned header selects none of the rows under it.
  auto table = std::make_shared<TableView>(Rect(0, 0, 320, 200));
  table->setDataSource(sections);
  table->setDelegate(sections);
  table->setContentOffset({0, 200});
  table->layoutIfNeeded();
  // With the table at the window origin and offset 200, window y 8 is content y 208, inside the
  // header pinned at 200..216.
  Touch touch{{100, 8}, table, 1, Touch::Phase::Began};
  table->touchesBegan_withEvent({touch}, nullptr);
  table->touchesEnded_withEvent({touch}, nullptr);
  EXPECT_TRUE(sections->selected.empty());
  touch.windowLocation = {100, 40};
  table->touchesBegan_withEvent({touch}, nullptr);
  table->touchesEnded_withEvent({touch}, nullptr);
  ASSERT_EQ(sections->selected.size(), 1u);
  // Content y 240 minus the 16-point header is 224, and 224 / 44 = 5.09, so row 5.
  EXPECT_EQ(sections->selected[0].row, 5) << "the row at content y 240";
}

TEST_F(TableViewTest, ARowScrolledIntoViewIsNotLeftUnderThePinnedHeader) {
  fill(100);
  App app(NavigationController::withRoot(screen));
  screen->table->setFrame({0, 64, 320, 440});  // below the navigation bar
  // 16 + 44 * 50 scrolls row 50 to the top, which puts row 30 above the frame.
  screen->table->setContentOffset({0, 16 + 44 * 50});
  app.layout();
  EXPECT_TRUE(app.tapRow(*screen->table, {0, 30}));
  // Row 30's top is 16 + 30 * 44 = 1336; it sits just below the 16-point pinned header at offset
  // 1336 - 16 = 1320.
  EXPECT_EQ(screen->table->contentOffset().y, 44 * 30) << "the row just below the 16-point header";
  ASSERT_EQ(screen->selected.size(), 1u);
  EXPECT_EQ(screen->selected[0].row, 30);
}

}  // namespace
