#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppTest.h"
#include "platform/ui/App.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"

using namespace platform::ui;

namespace {

// A tab whose list reaches down to the foot of the screen, under the tab bar,
// as the search results and the line diagram do.
class LongListTab : public ViewController, public TableViewDataSource, public TableViewDelegate {
 public:
  int rows = 113;
  std::shared_ptr<TableView> table;
  std::vector<int> selected;
  void viewDidLoad() override {
    table = std::make_shared<TableView>(Rect(0, 64, 320, 568 - 64));
    table->setDataSource(this);
    table->setDelegate(this);
    view()->addSubview(table);
  }
  int tableView_numberOfRowsInSection(TableView&, int) override { return rows; }
  std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(TableView& tv, const IndexPath& ip) override {
    auto cell = tv.dequeueReusableCellWithIdentifier("cellid");
    if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "cellid");
    cell->textLabel()->setText("线路 " + std::to_string(ip.row));
    return cell;
  }
  void tableView_didSelectRowAtIndexPath(TableView&, const IndexPath& ip) override { selected.push_back(ip.row); }
};

class TabBarControllerTest : public testsupport::AppTest {
 protected:
  void open() {
    tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({list, std::make_shared<ViewController>()});
    app = std::make_unique<App>(NavigationController::withRoot(tabs));
  }
  std::shared_ptr<LongListTab> list = std::make_shared<LongListTab>();
  std::shared_ptr<TabBarController> tabs;
  std::unique_ptr<App> app;
};

TEST_F(TabBarControllerTest, AListUnderTheTabBarScrollsItsLastRowOutFromUnderIt) {
  open();
  // 49 points of the table lie under the tab bar.
  EXPECT_EQ(list->table->barInsets().bottom, 49);
  EXPECT_EQ(list->table->contentInset().bottom, 0) << "the screen's own inset is untouched";
  EXPECT_EQ(list->table->maxContentOffset().y, 113 * 44 + 49 - 504);

  ASSERT_TRUE(app->tapRow(*list->table, {0, 112}));
  EXPECT_EQ(list->selected, std::vector<int>{112});
  const Rect last = list->table->rectForRowAtIndexPath({0, 112});
  EXPECT_LE(last.maxY() - list->table->contentOffset().y + 64, 568 - 49) << "above the tab bar";

  // A drag to the very end stops with the last row above the bar as well.
  list->table->setContentOffset({0, 0});
  app->drag({160, 500}, {0, -10000});
  EXPECT_EQ(list->table->contentOffset().y, list->table->maxContentOffset().y);
}

TEST_F(TabBarControllerTest, AListThatEndsAboveTheTabBarGetsNoInset) {
  list->rows = 3;
  open();
  list->table->setFrame({0, 64, 320, 568 - 64 - 49});
  app->layout();
  EXPECT_EQ(list->table->barInsets().bottom, 0);
  // Hidden tab bar: nothing is covered.
  list->table->setFrame({0, 64, 320, 568 - 64});
  tabs->tabBar()->setHidden(true);
  app->layout();
  EXPECT_EQ(list->table->barInsets().bottom, 0);
}

}  // namespace
