/*
 * Tests navigation and tab containers by recording view lifecycle calls in the shared calls
 * vector, which SetUp clears before each test. Push, pop, tab loading and tab switching are each
 * checked against an exact order of entries. Other tests cover the back button's title and
 * replacement, hiding the bar, and a tab bar delegate that can refuse a selection.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppTest.h"
#include "platform/ui/App.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"

using namespace platform::ui;

namespace {

// Entries from every LifeScreen go into this one vector, in call order, as "name.event".
std::vector<std::string> calls;

// Records each lifecycle call by the screen's name.
class LifeScreen : public ViewController {
 public:
  // The name also becomes the title, which is what the back button of the next screen shows.
  explicit LifeScreen(std::string n) : name(std::move(n)) { setTitle(name); }
  std::string name;
  void viewDidLoad() override { calls.push_back(name + ".didLoad"); }
  void viewWillAppear(bool) override { calls.push_back(name + ".willAppear"); }
  void viewDidAppear(bool) override { calls.push_back(name + ".didAppear"); }
  void viewWillDisappear(bool) override { calls.push_back(name + ".willDisappear"); }
  void viewDidDisappear(bool) override { calls.push_back(name + ".didDisappear"); }
};

class NavigationControllerTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    calls.clear();
  }
};

TEST_F(NavigationControllerTest, PushAndPopRunTheLifecycleInOrder) {
  auto a = std::make_shared<LifeScreen>("A"), b = std::make_shared<LifeScreen>("B");
  App app(NavigationController::withRoot(a));
  EXPECT_EQ(calls, (std::vector<std::string>{"A.didLoad", "A.willAppear", "A.didAppear"}));
  calls.clear();
  app.navigationController()->pushViewController_animated(b, true);
  // The pushed screen loads first; the two screens' will-calls then come before their did-calls,
  // the outgoing screen first in each pair.
  EXPECT_EQ(calls, (std::vector<std::string>{"B.didLoad", "A.willDisappear", "B.willAppear", "A.didDisappear",
                                             "B.didAppear"}));
  EXPECT_EQ(b->navigationController(), app.navigationController());
  calls.clear();
  EXPECT_TRUE(app.goBack());
  EXPECT_EQ(calls, (std::vector<std::string>{"B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear"}));
  // A popped screen no longer reports a navigation controller.
  EXPECT_EQ(b->navigationController(), nullptr);
  calls.clear();
  app.navigationController()->pushViewController_animated(b, true);
  // Pushing the same screen again runs no second didLoad.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "B.didLoad"), 0) << "the view loads once";
  EXPECT_FALSE(app.navigationController()->popToRootViewControllerAnimated(false).empty());
  // goBack returns false when only the root remains.
  EXPECT_FALSE(app.goBack()) << "nothing below the root";
}

TEST_F(NavigationControllerTest, ALeftBarButtonReplacesTheBackButton) {
  auto a = std::make_shared<LifeScreen>("A"), b = std::make_shared<LifeScreen>("B");
  App app(NavigationController::withRoot(a));
  app.navigationController()->pushViewController_animated(b, false);
  app.layout();
  auto bar = app.navigationController()->navigationBar();
  ASSERT_TRUE(bar->backButton());
  // The back button carries the title of the screen below, "A".
  EXPECT_TRUE(app.showsText("‹ A"));
  int presses = 0;
  b->navigationItem()->leftBarButtonItem =
      std::make_shared<BarButtonItem>("返回", BarButtonItemStyle::Done, [&](Object*) { ++presses; });
  app.layout();
  // Setting a left item removes the back button at the next layout.
  EXPECT_FALSE(bar->backButton());
  EXPECT_TRUE(app.goBack());
  EXPECT_EQ(presses, 1);
  // goBack triggers the left item's action, which here does not pop, so B stays on top.
  EXPECT_EQ(app.topViewController(), b) << "the item's action decides about popping";
  EXPECT_TRUE(app.tapView(b->navigationItem()->leftBarButtonItem->barView()));
  EXPECT_EQ(presses, 2);
}

TEST_F(NavigationControllerTest, TheBackButtonOfAnUntitledScreenBelowReadsInChinese) {
  auto a = std::make_shared<LifeScreen>(""), b = std::make_shared<LifeScreen>("B");
  App app(NavigationController::withRoot(a));
  app.navigationController()->pushViewController_animated(b, false);
  app.layout();
  auto back = app.navigationController()->navigationBar()->backButton();
  ASSERT_TRUE(back);
  // When the screen below has an empty title, the back button falls back to the Chinese word.
  EXPECT_EQ(back->currentTitle(), "‹ 返回");
  EXPECT_FALSE(app.showsText("Back"));
}

TEST_F(NavigationControllerTest, TheBarCanHideAndChildrenWithoutExtendedLayoutStartBelowIt) {
  auto a = std::make_shared<LifeScreen>("A");
  a->setEdgesForExtendedLayout(RectEdge::None);
  App app(NavigationController::withRoot(a));
  auto nav = app.navigationController();
  EXPECT_EQ(nav->navigationBar()->bounds().height(), 44);
  // With no extended layout the child starts at 64, below the 44-point bar; hiding the bar moves
  // it up to 0.
  EXPECT_EQ(a->view()->frame().y(), 64);
  nav->setNavigationBarHidden(true);
  EXPECT_TRUE(nav->navigationBar()->isHidden());
  EXPECT_EQ(a->view()->frame().y(), 0);
}

TEST_F(NavigationControllerTest, ATabLoadsItsViewWhenFirstShown) {
  auto tabs = std::make_shared<TabBarController>();
  auto one = std::make_shared<LifeScreen>("One"), two = std::make_shared<LifeScreen>("Two");
  tabs->setViewControllers({one, two});
  tabs->view();
  // Loading the container's own view loads none of its tabs.
  EXPECT_TRUE(calls.empty()) << "loading the container loads no tab";
  App app(NavigationController::withRoot(tabs));
  // Only the selected first tab loads and appears; the second stays unloaded until it is selected.
  EXPECT_EQ(calls, (std::vector<std::string>{"One.didLoad", "One.willAppear", "One.didAppear"}));
  EXPECT_FALSE(two->isViewLoaded());
  EXPECT_EQ(one->tabBarController(), tabs);
  EXPECT_EQ(one->navigationController(), app.navigationController());
  EXPECT_EQ(tabs->tabBar()->bounds().height(), 49);
  calls.clear();
  EXPECT_TRUE(app.selectTab(1));
  // Switching tabs loads Two and then runs the same will/did interleaving as a push.
  EXPECT_EQ(calls, (std::vector<std::string>{"Two.didLoad", "One.willDisappear", "Two.willAppear", "One.didDisappear",
                                             "Two.didAppear"}));
  EXPECT_EQ(app.visibleViewController(), two);
}

// Refuses any tab titled "Locked" and records the title of each tab selected by a tap.
class Refusing : public TabBarControllerDelegate, public Object {
 public:
  std::vector<std::string> seen;
  bool tabBarController_shouldSelectViewController(TabBarController&, ViewController& vc) override {
    return vc.title() != "Locked";
  }
  void tabBarController_didSelectViewController(TabBarController&, ViewController& vc) override {
    seen.push_back(vc.title());
  }
};

TEST_F(NavigationControllerTest, TheTabDelegateIsAskedAndToldOfTapsOnTheTabBar) {
  auto tabs = std::make_shared<TabBarController>();
  auto one = std::make_shared<LifeScreen>("One"), locked = std::make_shared<LifeScreen>("Locked"),
       three = std::make_shared<LifeScreen>("Three");
  tabs->setViewControllers({one, locked, three});
  auto d = std::make_shared<Refusing>();
  tabs->setDelegate(d);
  App app(NavigationController::withRoot(tabs));
  // 100 / 1.0 + 10 = 110, which falls in the middle of three items across 320 points. That item is
  // refused, so the selection stays at 0.
  app.tap({100 / 1.0 + 10, 568 - 20});  // the middle item
  EXPECT_EQ(tabs->selectedIndex(), 0);
  app.tap({300, 568 - 20});
  EXPECT_EQ(tabs->selectedIndex(), 2);
  // Only the accepted tap is reported; the refused one is not.
  EXPECT_EQ(d->seen, std::vector<std::string>{"Three"});
  tabs->setSelectedIndex(0);
  EXPECT_EQ(d->seen.size(), 1u) << "selection in code is not reported";
}

}  // namespace
