/*
 * Tests the screen that lists the line directions passing one stop. An opener screen performs the
 * "toSearchLine" segue and, in prepareForSegue, hands the stop name to the destination, so each
 * test builds a fresh app rooted in that opener and takes the pushed screen from the top of the
 * navigation stack. The checks compare the rows with a query on the ZD_XX stop table, read the
 * header with its count, the table's place under the navigation bar and the row texts, tap rows to
 * open the line container in the row's direction, and cover empty, unknown, quoted and
 * out-of-range input.
 */
#include <gtest/gtest.h>

#include "ScreenTest.h"
#include "lines/LineTabBarCtrl.h"
#include "lines/StationLineViewCtrl.h"
#include "platform/ui/StoryboardSegue.h"

using lines::LineTabBarCtrl;
using lines::StationLineViewCtrl;
using platform::ui::ViewController;

namespace {

// The station search stands in here: a screen that opens the lines through
// a stop with "toSearchLine" and hands over the name, as the search does.
class StopOpener : public ViewController {
 public:
  // Optional, so a missing name reaches the screen as nullopt, and an empty string stays distinct
  // from it.
  std::optional<std::string> name;
  // Only a StationLineViewCtrl destination gets the name; any other destination, like the one
  // forced in the stale-row test, is left untouched.
  void prepareForSegue_sender(platform::ui::StoryboardSegue& segue, platform::ui::Object*) override {
    if (auto s = std::dynamic_pointer_cast<StationLineViewCtrl>(segue.destinationViewController()))
      s->setSelectStation(name);
  }
};

class StationLineViewCtrlTest : public ScreenTest {
 protected:
  // Registers the opener and its segue to StationLineViewCtrl so performSegueWithIdentifier finds
  // both.
  void registerMoreScreens() override {
    platform::ui::ScreenRegistry::registerScreen("StopOpener", [] { return std::make_shared<StopOpener>(); });
    platform::ui::ScreenDefinitions::shared().addSegue("StopOpener", "toSearchLine", "StationLineViewCtrl");
  }
  // Each call replaces app_ and opener_, so one test can open several stops in turn, as the
  // empty-name cases do.
  std::shared_ptr<StationLineViewCtrl> openStop(const std::optional<std::string>& name) {
    opener_ = std::dynamic_pointer_cast<StopOpener>(platform::ui::ScreenRegistry::make("StopOpener"));
    app_ = std::make_unique<platform::ui::App>(platform::ui::NavigationController::withRoot(opener_));
    // Set before the segue because prepareForSegue reads it while the destination is being
    // prepared.
    opener_->name = name;
    EXPECT_TRUE(opener_->performSegueWithIdentifier("toSearchLine", opener_.get()));
    // Null here means the segue did not push a StationLineViewCtrl.
    return std::dynamic_pointer_cast<StationLineViewCtrl>(app_->topViewController());
  }
  std::shared_ptr<LineTabBarCtrl> openedContainer() {
    return std::dynamic_pointer_cast<LineTabBarCtrl>(app_->topViewController());
  }
  std::shared_ptr<StopOpener> opener_;
  std::unique_ptr<platform::ui::App> app_;
};

TEST_F(StationLineViewCtrlTest, ListsTheLinesThroughTheStopUnderItsHeader) {
  const std::string stop = "RICHMOND AV/YUKON AV";
  auto screen = openStop(stop);
  ASSERT_TRUE(screen);
  // One expected row per distinct line and direction through the stop, as "line/sxx".
  const auto want = column("SELECT DISTINCT line || '/' || sxx FROM ZD_XX WHERE zdname = 'RICHMOND AV/YUKON AV'");
  ASSERT_EQ(screen->_lineList.size(), want.size());
  // With three rows this reads the stop name followed by "-共3条线路".
  const std::string header = stop + "-共" + std::to_string(want.size()) + "条线路";
  // Quoted so showsText matches the whole header, not a part of a longer text.
  EXPECT_TRUE(app_->showsText("\"" + header + "\"")) << app_->outline();
  EXPECT_EQ(screen->_tableResult->numberOfRowsInSection(0), static_cast<int>(want.size()));
  // Below the navigation bar, the whole table on the screen.
  EXPECT_EQ(screen->view()->frame(), platform::Rect(0, 64, 320, 504));
  EXPECT_EQ(screen->_tableResult->frame(), platform::Rect(0, 0, 320, 504));
  EXPECT_TRUE(console_->contains("self.view.top = 0"));

  auto cell = screen->_tableResult->cellForRowAtIndexPath({0, 0});
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->textLabel()->font(), platform::Font::fontWithName("Helvetica", 12.0));
  const auto& first = screen->_lineList.front();
  ASSERT_TRUE(first.secondStation);
  // Row text: line name, then first, second and last stop joined by dashes.
  EXPECT_EQ(cell->textLabel()->text(),
            *first.lineName + " " + *first.beginStation + "-" + *first.secondStation + "-" + *first.endStation);
}

TEST_F(StationLineViewCtrlTest, EachDirectionIsARowThatOpensTheContainerInItsDirection) {
  auto screen = openStop("ELTINGVILLE/TRANSIT CENTER");
  ASSERT_TRUE(screen);
  // S55 stops there both ways: two rows, one per direction.
  std::vector<int> s55;
  for (size_t i = 0; i < screen->_lineList.size(); ++i)
    if (screen->_lineList[i].lineName == "S55") s55.push_back(static_cast<int>(i));
  ASSERT_EQ(s55.size(), 2u);
  for (int row : s55) {
    SCOPED_TRACE("row " + std::to_string(row));
    ASSERT_TRUE(app_->tapRow(*screen->_tableResult, {0, row}));
    auto container = openedContainer();
    // The tapped row must leave the container with a selected line to compare against.
    ASSERT_TRUE(container && container->_selectLine);
    EXPECT_EQ(container->_selectLine->lineName, "S55");
    EXPECT_EQ(container->_selectLine->sxx, screen->_lineList[static_cast<size_t>(row)].sxx);
    EXPECT_EQ(screen->_selectLine->sxx, container->_selectLine->sxx);
    // Back to the stop screen so the next row is tapped from the same list.
    ASSERT_TRUE(app_->goBack());
  }
  // The two rows for the same line differ in direction, so each opened the container its own way.
  EXPECT_NE(screen->_lineList[static_cast<size_t>(s55[0])].sxx, screen->_lineList[static_cast<size_t>(s55[1])].sxx);
  // Nothing is recorded, and the list is not loaded again.
  EXPECT_EQ(column("SELECT count(*) FROM line_his_info"), std::vector<std::string>{"0"});
  EXPECT_EQ(column("SELECT count(*) FROM station_his_info"), std::vector<std::string>{"0"});
}

TEST_F(StationLineViewCtrlTest, AnEmptyOrUnknownNameShowsNoRowsUnderACountOfNought) {
  struct Case {
    std::optional<std::string> name;
    std::string header;
  };
  // No name and an empty name give the same header; a name with quotes is taken literally, matches
  // no stop and still shows in the header.
  for (const auto& c : std::vector<Case>{{std::nullopt, "-共0条线路"},
                                         {"", "-共0条线路"},
                                         {"NO SUCH STOP", "NO SUCH STOP-共0条线路"},
                                         {"O'BRIEN' OR '1'='1", "O'BRIEN' OR '1'='1-共0条线路"}}) {
    auto screen = openStop(c.name);
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->_lineList.empty());
    EXPECT_EQ(screen->_tableResult->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(app_->showsText("\"" + c.header + "\"")) << c.header;
  }
}

TEST_F(StationLineViewCtrlTest, StaleRowsAndForeignDestinationsDoNothing) {
  auto screen = openStop("RICHMOND AV/YUKON AV");
  ASSERT_TRUE(screen);
  // Row 99 is past the end of the list: selecting it neither navigates nor sets _selectLine.
  screen->tableView_didSelectRowAtIndexPath(*screen->_tableResult, {0, 99});
  EXPECT_EQ(app_->topViewController(), screen);
  EXPECT_FALSE(screen->_selectLine);

  // The row segue now leads to an opener; the tap still navigates, and the screen sets nothing on
  // a destination of another kind.
  platform::ui::ScreenDefinitions::shared().addSegue("StationLineViewCtrl", "toLineTable2", "StopOpener");
  ASSERT_TRUE(app_->tapRow(*screen->_tableResult, {0, 0}));
  EXPECT_TRUE(std::dynamic_pointer_cast<StopOpener>(app_->topViewController()));
}

TEST_F(StationLineViewCtrlTest, Snapshot) {
  auto screen = openStop("ELTINGVILLE/TRANSIT CENTER");
  ASSERT_TRUE(screen);
  // 37 line directions stop there (counted from the stop table's file); the
  // screen shows the header and the first eleven: the line, its first stop,
  // the stop after it and its last stop.
  EXPECT_TRUE(app_->showsText("\"ELTINGVILLE/TRANSIT CENTER-共37条线路\"")) << app_->outline();
  // All 37 rows are in the table although only eleven fit on the screen.
  EXPECT_EQ(screen->_tableResult->numberOfRowsInSection(0), 37);
  EXPECT_EQ(visibleTexts(*screen->_tableResult),
            (std::vector<std::string>{
                "S55 BLOOMINGDALE RD/VETERANS RD EAST-BLOOMINGDALE RD/SHIEL AV-MARSH AV/RING RD",
                "S55 MARSH AV/RING RD-MARSH AV/ELMWOOD PARK DR-BLOOMINGDALE RD/VETERANS RD EAST",
                "S56 LUTEN AV/EYLANDT ST-HYLAN BLVD/LUTEN AV-MARSH AV/RING RD",
                "S56 MARSH AV/RING RD-MARSH AV/ELMWOOD PARK DR-EYLENDT ST/ LUTEN AV",
                "S59 MAIN ST/AMBOY RD-MAIN ST/HYLAN BLVD-PORT RICHMOND AV/RICHMOND TERR",
                "S59 RICHMOND TERR/PORT RICHMOND AV-PORT RICHMOND AV/ANN ST-MAIN ST/AMBOY RD",
                "S74 BRICKTOWN MALL/SHOPPING CENTER-ARTHUR KILL RD/VETERANS RD WEST-SAINT GEORGE FERRY/RAMP C",
                "S74 SAINT GEORGE FERRY/RAMP B S74 & S84-BAY ST/NICK LAPORTE PL-BRICKTOWN MALL/SHOPPING CENTER",
                "S79-SBS MARSH AV/RING RD-STATEN ISLAND MALL AT RING RD/MACYS-4 AV/86 ST",
                "S79-SBS 4 AV/86 ST-92 ST/FORT HAMILTON PKWY-MARSH AV/RING RD",
                "S84 SAINT GEORGE FERRY/RAMP B S74 & S84-BAY ST/VICTORY BLVD-BRICKTOWN MALL/SHOPPING CENTER"}));
  EXPECT_TRUE(app_->writeSnapshot(snapshotPath("station-lines.png")));
}

}  // namespace
