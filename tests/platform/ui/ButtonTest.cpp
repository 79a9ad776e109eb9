/*
 * Checks control target-action dispatch for buttons, segmented controls and switches, along with
 * per-state title fallback. Panel creates its button in viewDidLoad and wires two member actions
 * and one lambda to three control events, each of which writes to log. The tests drive touches
 * through an App and compare the log. One test frees the target before dispatch, to check that
 * member targets are held weakly while lambdas still run.
 */
#include <gtest/gtest.h>

#include "AppTest.h"
#include "platform/ui/App.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SegmentedControl.h"

using namespace platform::ui;

namespace {

// Logs "down", "up" or "outside" for the three events the button is wired to.
class Panel : public ViewController {
 public:
  std::shared_ptr<Button> button;
  std::vector<std::string> log;
  void viewDidLoad() override {
    button = std::make_shared<Button>(ButtonType::Custom, Rect(20, 100, 120, 44));
    button->addTarget(this, &Panel::down, ControlEvent::TouchDown);
    button->addTarget(this, &Panel::upInside, ControlEvent::TouchUpInside);
    button->addTarget([this](Object*) { log.push_back("outside"); }, ControlEvent::TouchUpOutside);
    view()->addSubview(button);
  }
  // Logs "down?" if the sender passed in is not the panel's own button.
  void down(Object* sender) { log.push_back(sender == button.get() ? "down" : "down?"); }
  // Takes no sender, which shows that addTarget accepts member functions with or without one.
  void upInside() { log.push_back("up"); }
};

class ButtonTest : public testsupport::AppTest {};

TEST_F(ButtonTest, ActionsFollowTheirControlEvents) {
  auto panel = std::make_shared<Panel>();
  App app(NavigationController::withRoot(panel));
  // A tap gives a touch down followed by an up inside, hence the two entries.
  EXPECT_TRUE(app.tapView(panel->button));
  EXPECT_EQ(panel->log, (std::vector<std::string>{"down", "up"}));
  panel->log.clear();
  app.touchDown(*panel->button);
  EXPECT_TRUE(panel->button->isHighlighted());
  // false ends the touch outside the button, so TouchUpOutside fires instead of TouchUpInside.
  app.touchUp(*panel->button, false);
  EXPECT_EQ(panel->log, (std::vector<std::string>{"down", "outside"}));
}

TEST_F(ButtonTest, ADisabledButtonLetsTheTapFallThrough) {
  auto panel = std::make_shared<Panel>();
  App app(NavigationController::withRoot(panel));
  panel->button->setEnabled(false);
  // A disabled button does not consume the tap and sends no actions.
  EXPECT_FALSE(app.tapView(panel->button));
  EXPECT_TRUE(panel->log.empty());
}

TEST_F(ButtonTest, TitlesAndColoursFallBackToTheNormalState) {
  Button b(ButtonType::Custom);
  b.setTitle_forState("上行", ControlState::Normal);
  b.setTitle_forState("已选", ControlState::Selected);
  b.setTitleColor_forState(Color::blueColor(), ControlState::Normal);
  EXPECT_EQ(b.currentTitle(), "上行");
  b.setSelected(true);
  EXPECT_EQ(b.currentTitle(), "已选");
  EXPECT_EQ(b.currentTitleColor(), Color::blueColor());
  // Highlighted has no title of its own, so it falls back to the Normal one; Selected has no
  // colour, so it uses the Normal blue.
  EXPECT_EQ(b.titleForState(ControlState::Highlighted), "上行");
}

TEST_F(ButtonTest, AControlActionThatFreesTheScreenDoesNothingAfterwards) {
  int calls = 0;
  auto panel = std::make_shared<Panel>();
  auto button = std::make_shared<Button>();
  button->addTarget(panel.get(), &Panel::upInside, ControlEvent::TouchUpInside);
  button->addTarget([&](Object*) { ++calls; }, ControlEvent::TouchUpInside);
  panel.reset();  // the target is held weakly
  button->sendActionsForControlEvents(ControlEvent::TouchUpInside);
  // The freed panel's member action is skipped and only the lambda runs, giving 1.
  EXPECT_EQ(calls, 1);
}

TEST_F(ButtonTest, SegmentsAndSwitchesSendValueChanged) {
  auto panel = std::make_shared<Panel>();
  App app(NavigationController::withRoot(panel));
  auto seg = std::make_shared<SegmentedControl>(std::vector<std::string>{"1站", "2站", "3站"});
  seg->setFrame({10, 300, 300, 30});
  auto sw = std::make_shared<Switch>(Rect(10, 400, 0, 0));
  panel->view()->addSubview(seg);
  panel->view()->addSubview(sw);
  int changes = 0;
  seg->addTarget([&](Object*) { ++changes; }, ControlEvent::ValueChanged);
  sw->addTarget([&](Object*) { ++changes; }, ControlEvent::ValueChanged);
  // The control spans x 10 to 310, three segments of 100 each; 250 − 10 = 240 falls in the third,
  // index 2. y 315 is inside 300 to 330.
  app.tap({250, 315});
  EXPECT_EQ(seg->selectedSegmentIndex(), 2);
  app.tapView(sw);
  EXPECT_TRUE(sw->isOn());
  EXPECT_EQ(changes, 2);
  // The outline joins the titles with " | " and brackets the selected segment.
  EXPECT_EQ(seg->outlineText(), "1站 | 2站 | [3站]");
}

}  // namespace
