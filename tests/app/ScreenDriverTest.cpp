#include <gtest/gtest.h>

#include "FrontEndTest.h"
#include "app/FrameDiff.h"
#include "app/TouchTracker.h"
#include "platform/ui/Button.h"
#include "platform/ui/Presentation.h"
#include "platform/ui/TableView.h"

using app::TouchTracker;
using platform::Point;

namespace {

const std::string kS40Back =
    "S40 SAINT GEORGE FERRY/RAMP D S40 & S90-RICHMOND TERR/SAINT GEORGE FERRY-5 ST/AMAZON FULFILLMENT CENTER";

class ScreenDriverTest : public FrontEndTest {};

TEST_F(ScreenDriverTest, TapsTheViewShowingATextAsTheRiderWouldFindIt) {
  // The search bar's placeholder, then a result row by a part of its text.
  ASSERT_TRUE(driver_->tapText("请输入公交线路"));
  ASSERT_TRUE(driver_->typeText("S40"));
  ASSERT_EQ(results().size(), 2u);
  // The search bar now reads "S40" too; the field being edited is passed
  // over, and of the rows the first in reading order is taken.
  ASSERT_TRUE(driver_->tapText("S40"));
  auto line = openedLine();
  ASSERT_TRUE(line && line->_selectLine);
  EXPECT_EQ(line->_selectLine->sxx, 0);
  ASSERT_TRUE(driver_->goBack());
  ASSERT_TRUE(driver_->goBack() || app_->topViewController() == tabs_);

  // A text nobody shows, and a text that a view in front covers: the history
  // label lies under the search results while searching.
  ASSERT_TRUE(driver_->tapText("请输入公交线路"));
  EXPECT_FALSE(driver_->tapText("no such line"));
  EXPECT_TRUE(app_->showsText("最近搜索"));
  EXPECT_FALSE(driver_->tapText("最近搜索"));
}

TEST_F(ScreenDriverTest, AnAlertIsDrawnOverTheScreenAndOnlyItsButtonsTakeTouches) {
  auto alert = showAlert({"重试"});
  ASSERT_TRUE(driver_->alertShown());
  const std::string outline = driver_->outline();
  EXPECT_NE(outline.find("SearchBar (0,0,320,44) \"请输入公交线路\""), std::string::npos);
  EXPECT_NE(outline.find("alert: " + alert->describe()), std::string::npos) << outline;

  // Modal: the search bar under it takes no tap, no key, no back.
  const auto barCentre = lineSearch_->_searchBar->convertPointToWindow({160, 22});
  EXPECT_FALSE(driver_->tap(barCentre));
  EXPECT_FALSE(lineSearch_->_searchBar->isFirstResponder());
  EXPECT_FALSE(driver_->typeText("S40"));
  EXPECT_FALSE(driver_->goBack());

  // The picture: the screen dimmed, the box white in the middle.
  auto image = driver_->render(2);
  ASSERT_TRUE(image);
  EXPECT_TRUE(image->writePNG(snapshotPath("alert-over-line-search.png")));
  const auto dimmed = image->pixelAt(20, 900);
  EXPECT_LT(dimmed.r, 200);
  const auto box = image->pixelAt(320, 1136 / 2);
  EXPECT_GT(box.r, 240);

  // Two buttons lie side by side at the foot of the box: "YES" left, "重试" right.
  EXPECT_FALSE(driver_->tap({160, 100}));
  ASSERT_TRUE(driver_->tapText("重试"));
  EXPECT_FALSE(driver_->alertShown());
  EXPECT_EQ(platform::ui::Presentation::shared().alertHistory().back().pressed, 1);
  EXPECT_EQ(driver_->outline().find("alert:"), std::string::npos);
  ASSERT_TRUE(driver_->tap(barCentre));
  EXPECT_TRUE(lineSearch_->_searchBar->isFirstResponder());
}

TEST_F(ScreenDriverTest, AlertButtonsArePressedWhereTheyAreDrawn) {
  struct Case {
    std::vector<std::string> others;
    int pressed;
  };
  // One button fills the foot; two share it; three are stacked.
  for (const auto& c : std::vector<Case>{{{}, 0}, {{"B"}, 1}, {{"B", "C"}, 2}}) {
    SCOPED_TRACE(testing::PrintToString(c.others));
    auto alert = showAlert(c.others);
    auto image = driver_->render(1);
    // The lowest button's centre: the last white row of the box, 22 points up
    // (looked for left of the line between two buttons).
    int bottom = 0;
    for (int y = 0; y < 568; ++y)
      if (image->pixelAt(100, y).r > 240) bottom = y;
    const double x = c.others.size() == 1 ? 160 + 70 : 160;
    ASSERT_TRUE(driver_->tap({x, bottom - 22.0})) << c.pressed;
    EXPECT_EQ(platform::ui::Presentation::shared().alertHistory().back().pressed, c.pressed);
  }
}

TEST_F(ScreenDriverTest, TheMouseBecomesTapsDragsAndControlTouches) {
  TouchTracker touches(*driver_);
  auto t = TouchTracker::Clock::now();
  using std::chrono::milliseconds;
  const auto bar = lineSearch_->_searchBar->convertPointToWindow({100, 22});

  // A press and release in place on the search bar: a tap, editing begins.
  touches.press(bar, t);
  touches.move({bar.x + 2, bar.y + 1});  // a hand is never quite still
  EXPECT_TRUE(touches.release({bar.x + 2, bar.y + 1}, t + milliseconds(80)));
  ASSERT_TRUE(lineSearch_->_searchBar->isFirstResponder());
  ASSERT_TRUE(driver_->typeText("S"));
  auto& table = *lineSearch_->_searchDisplay->searchResultsTableView();
  ASSERT_GT(table.numberOfRowsInSection(0), 10);

  // A drag up the list scrolls it, and ends without tapping a row.
  const auto before = table.contentOffset().y;
  touches.press({160, 400}, t);
  touches.move({160, 380});
  touches.move({160, 250});
  EXPECT_TRUE(touches.release({160, 250}, t + milliseconds(300)));
  EXPECT_GT(table.contentOffset().y, before + 100);
  EXPECT_EQ(app_->topViewController(), tabs_);

  // The wheel scrolls back.
  EXPECT_TRUE(touches.wheel({160, 300}, 10));
  EXPECT_EQ(table.contentOffset().y, 0);

  // A button is a control: its touch-down fires on the press, a release
  // outside it is no tap, a release inside it is.
  auto button =
      std::make_shared<platform::ui::Button>(platform::ui::ButtonType::System, platform::Rect(10, 480, 100, 30));
  std::vector<std::string> events;
  button->addTarget([&](platform::ui::Object*) { events.push_back("down"); }, platform::ui::ControlEvent::TouchDown);
  button->addTarget([&](platform::ui::Object*) { events.push_back("up inside"); },
                    platform::ui::ControlEvent::TouchUpInside);
  button->addTarget([&](platform::ui::Object*) { events.push_back("up outside"); },
                    platform::ui::ControlEvent::TouchUpOutside);
  app_->window()->addSubview(button);
  touches.press({60, 495}, t);
  EXPECT_EQ(events, (std::vector<std::string>{"down"}));
  touches.release({60, 300}, t + milliseconds(100));
  touches.press({60, 495}, t);
  touches.release({61, 495}, t + milliseconds(100));
  EXPECT_EQ(events, (std::vector<std::string>{"down", "up outside", "down", "up inside"}));
}

TEST_F(ScreenDriverTest, AHeldPressBecomesALongPressOnce) {
  TouchTracker touches(*driver_);
  const auto t = TouchTracker::Clock::now();
  using std::chrono::milliseconds;
  touches.press({160, 300}, t);
  ASSERT_TRUE(touches.timeToLongPress(t));
  EXPECT_EQ(*touches.timeToLongPress(t + milliseconds(200)), milliseconds(300));
  EXPECT_FALSE(touches.tick(t + milliseconds(400)));
  touches.tick(t + milliseconds(500));
  EXPECT_FALSE(touches.timeToLongPress(t + milliseconds(600))) << "delivered once";
  EXPECT_FALSE(touches.tick(t + milliseconds(900)));
  touches.release({160, 300}, t + milliseconds(1000));
  EXPECT_FALSE(touches.isPressed());
  // A press that moves away is a drag, never a long press.
  touches.press({160, 300}, t);
  touches.move({160, 200});
  EXPECT_FALSE(touches.timeToLongPress(t));
  EXPECT_FALSE(touches.tick(t + milliseconds(800)));
}

TEST(FrameDiffTest, OnlyTheChangedPixelsAreUploaded) {
  app::FrameDiff diff;
  platform::Bitmap a({100, 50}, 1);
  a.context().setFillColor(platform::Color::whiteColor());
  a.context().fillRect({0, 0, 100, 50});
  auto first = a.image();
  EXPECT_EQ(diff.update(*first), (app::PixelRect{0, 0, 100, 50})) << "the first frame is all new";
  EXPECT_FALSE(diff.update(*a.image())) << "the same picture again";
  a.context().setFillColor(platform::Color::redColor());
  a.context().fillRect({10, 20, 5, 3});
  a.context().fillRect({40, 30, 2, 2});
  EXPECT_EQ(diff.update(*a.image()), (app::PixelRect{10, 20, 32, 12}));
  platform::Bitmap b({20, 20}, 1);
  EXPECT_EQ(diff.update(*b.image()), (app::PixelRect{0, 0, 20, 20})) << "a new size is all new";
}

}  // namespace
