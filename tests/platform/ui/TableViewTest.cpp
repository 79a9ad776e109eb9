#include <gtest/gtest.h>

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
  std::vector<int> asked;  // rows whose cells were asked for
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
  std::optional<double> tableView_heightForHeaderInSection(TableView&, int) override { return 16.0; }
  std::shared_ptr<View> tableView_viewForHeaderInSection(TableView& tv, int section) override {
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
  screen->table->setContentOffset({0, 16 + 44 * 20});  // rows 20..29 show
  app.layout();
  EXPECT_EQ(screen->made, madeAtStart) << "every new row took a cell from the pool";
  EXPECT_EQ(screen->asked.front(), 20);
  EXPECT_EQ(screen->table->cellForRowAtIndexPath({0, 0}), nullptr);
  EXPECT_EQ(screen->table->cellForRowAtIndexPath({0, 20})->textLabel()->text(), "线路 20");
}

TEST_F(TableViewTest, ReloadAsksTheDataSourceAgainAndReusesCells) {
  fill(3);
  App app(NavigationController::withRoot(screen));
  EXPECT_EQ(screen->made, 3);
  fill(2);
  screen->table->reloadData();
  EXPECT_EQ(screen->table->numberOfRowsInSection(0), 2);
  EXPECT_EQ(screen->made, 3);
  EXPECT_EQ(screen->table->reusePoolSize(), 1u);
  EXPECT_FALSE(app.showsText("线路 2"));
}

TEST_F(TableViewTest, ATapOnARowTellsTheDelegate) {
  fill(30);
  App app(NavigationController::withRoot(screen));
  EXPECT_TRUE(app.tapRow(*screen->table, {0, 3}));
  EXPECT_TRUE(app.tapRow(*screen->table, {0, 25})) << "scrolled into view first";
  EXPECT_FALSE(app.tapRow(*screen->table, {0, 30}));
  ASSERT_EQ(screen->selected.size(), 2u);
  EXPECT_EQ(screen->selected[0].row, 3);
  EXPECT_EQ(screen->selected[1].row, 25);
  // A tap on the header (above the navigation bar: the table lies under it) selects nothing.
  screen->table->setContentOffset({0, 0});
  app.tap({100, 8});
  EXPECT_EQ(screen->selected.size(), 2u);
}

TEST_F(TableViewTest, ATableWithoutADataSourceIsEmpty) {
  TableView table(Rect(0, 0, 320, 400));
  EXPECT_EQ(table.numberOfSections(), 0);
  EXPECT_TRUE(table.visibleCells().empty());
}

TEST_F(TableViewTest, TitlesMakeDefaultHeadersAndGroupedTablesDiffer) {
  struct Titles : TableViewDataSource {
    int tableView_numberOfRowsInSection(TableView&, int) override { return 1; }
    int numberOfSectionsInTableView(TableView&) override { return 2; }
    std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(TableView&, const IndexPath&) override {
      return std::make_shared<TableViewCell>(TableViewCellStyle::Value1, "");
    }
    std::optional<std::string> tableView_titleForHeaderInSection(TableView&, int s) override {
      return s == 0 ? std::optional<std::string>("提醒方式") : std::nullopt;
    }
  };
  auto ds = std::make_shared<Titles>();
  for (auto style : {TableViewStyle::Plain, TableViewStyle::Grouped}) {
    auto table = std::make_shared<TableView>(Rect(0, 0, 320, 400), style);
    table->setDataSource(ds);
    EXPECT_EQ(table->visibleCells().size(), 2u);
    const double first = table->rectForRowAtIndexPath({0, 0}).y();
    EXPECT_EQ(first, style == TableViewStyle::Plain ? 22 : 38);
    EXPECT_NE(table->cellForRowAtIndexPath({0, 0})->detailTextLabel(), nullptr);
  }
}

}  // namespace
