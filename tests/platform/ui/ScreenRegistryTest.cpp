/*
 * Tests how screens are made from registered factories and how a definitions text wires their
 * segues and tabs. SetUp registers five factories and loads definitions with one tab container,
 * segues keyed by source class and identifier, and entries that name unknown screens. The events
 * vector records, in order, prepareForSegue calls and the destination's load, so tests can check
 * that preparation comes before loading. TearDown clears both the registry and the definitions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppTest.h"
#include "platform/ui/App.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/StoryboardSegue.h"
#include "platform/ui/TabBarController.h"

using namespace platform::ui;

namespace {

// Shared by all screens in the test and cleared in SetUp.
std::vector<std::string> events;

class DetailScreen : public ViewController {
 public:
  std::string chosen;
  void viewDidLoad() override { events.push_back("detail loaded with " + chosen); }
};
class RideScreen : public ViewController {};

// Hands selection to a DetailScreen destination; any other destination class is only logged.
class ListScreen : public ViewController {
 public:
  std::string selection = "1路";
  void prepareForSegue_sender(StoryboardSegue& segue, Object* sender) override {
    // " from me" is added only when the sender is this screen.
    events.push_back("prepare " + segue.identifier() + (sender == this ? " from me" : ""));
    // A destination of another class is left alone.
    if (auto detail = std::dynamic_pointer_cast<DetailScreen>(segue.destinationViewController()))
      detail->chosen = selection;
    else
      events.push_back("unexpected " + segue.destinationViewController()->screenClassName());
  }
};
// A subclass registered under its own name, so segue lookup uses "BusListScreen" even though it
// runs ListScreen's prepare code.
class BusListScreen : public ListScreen {};

class ScreenRegistryTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    events.clear();
    ScreenRegistry::registerScreen("ListScreen", [] { return std::make_shared<ListScreen>(); });
    ScreenRegistry::registerScreen("BusListScreen", [] { return std::make_shared<BusListScreen>(); });
    ScreenRegistry::registerScreen("DetailScreen", [] { return std::make_shared<DetailScreen>(); });
    ScreenRegistry::registerScreen("RideScreen", [] { return std::make_shared<RideScreen>(); });
    ScreenRegistry::registerScreen("Tabs", [] { return std::make_shared<TabBarController>(); });
    // "toLineTable2" leads to DetailScreen from ListScreen and to RideScreen from BusListScreen.
    // "toGhost" names a class with no factory, and the third tab names one too.
    ASSERT_TRUE(ScreenDefinitions::shared().loadText(R"({
      "initial": "ListScreen",
      "screens": { "Tabs": { "tabs": [ { "screen": "ListScreen", "title": "线路" },
                                       { "screen": "BusListScreen", "title": "车辆" },
                                       { "screen": "NoSuchScreen", "title": "x" } ], "selected": 1 } },
      "segues": [ { "from": "ListScreen", "id": "toLineTable", "to": "DetailScreen" },
                  { "from": "ListScreen", "id": "toLineTable2", "to": "DetailScreen" },
                  { "from": "BusListScreen", "id": "toLineTable2", "to": "RideScreen" },
                  { "from": "ListScreen", "id": "toGhost", "to": "GhostScreen" } ] })"));
  }
  void TearDown() override {
    ScreenRegistry::unregisterAll();
    ScreenDefinitions::shared().reset();
    AppTest::TearDown();
  }
};

TEST_F(ScreenRegistryTest, ASeguePreparesTheNewScreenBeforeItLoadsAndPushesIt) {
  auto list = ScreenRegistry::make("ListScreen");
  App app(NavigationController::withRoot(list));
  EXPECT_TRUE(list->performSegueWithIdentifier("toLineTable", list.get()));
  // Preparation runs before the destination's viewDidLoad, so the detail loads with the selection
  // already set.
  EXPECT_EQ(events, (std::vector<std::string>{"prepare toLineTable from me", "detail loaded with 1路"}));
  auto top = std::dynamic_pointer_cast<DetailScreen>(app.topViewController());
  ASSERT_TRUE(top);
  EXPECT_EQ(top->screenClassName(), "DetailScreen");
  EXPECT_EQ(top->navigationController(), app.navigationController());
}

TEST_F(ScreenRegistryTest, TheSameIdentifierOpensDifferentScreensFromDifferentSources) {
  auto busList = ScreenRegistry::make("BusListScreen");
  App app(NavigationController::withRoot(busList));
  EXPECT_TRUE(busList->performSegueWithIdentifier("toLineTable2", nullptr));
  EXPECT_TRUE(std::dynamic_pointer_cast<RideScreen>(app.topViewController()));
  // A null sender adds no " from me", and a RideScreen destination is logged as unexpected.
  EXPECT_EQ(events, (std::vector<std::string>{"prepare toLineTable2", "unexpected RideScreen"}));
  auto list = ScreenRegistry::make("ListScreen");
  app.navigationController()->pushViewController_animated(list, false);
  // The same identifier sent from a ListScreen resolves to DetailScreen.
  list->performSegueWithIdentifier("toLineTable2", nullptr);
  EXPECT_TRUE(std::dynamic_pointer_cast<DetailScreen>(app.topViewController()));
}

TEST_F(ScreenRegistryTest, AnUnknownIdentifierOrScreenPrintsOneLineAndPushesNothing) {
  auto list = ScreenRegistry::make("ListScreen");
  App app(NavigationController::withRoot(list));
  // An identifier with no segue and a segue to an unregistered class each print exactly one
  // console line and leave the stack at the root.
  for (const char* id : {"toNowhere", "toGhost"}) {
    console_->clear();
    EXPECT_FALSE(list->performSegueWithIdentifier(id, nullptr));
    EXPECT_EQ(console_->lines().size(), 1u) << id;
    EXPECT_EQ(app.navigationController()->viewControllers().size(), 1u);
  }
  EXPECT_TRUE(events.empty()) << "prepareForSegue is not called for a segue that opens nothing";
}

TEST_F(ScreenRegistryTest, ATabContainerGetsItsTabsFromTheDefinitions) {
  auto tabs = std::dynamic_pointer_cast<TabBarController>(ScreenRegistry::make("Tabs"));
  ASSERT_TRUE(tabs);
  // Of the three tab entries, the unknown class is dropped, leaving two; "selected": 1 picks the
  // second.
  ASSERT_EQ(tabs->viewControllers().size(), 2u) << "the unknown class is left out";
  EXPECT_EQ(tabs->viewControllers()[0]->tabBarItem()->title, "线路");
  EXPECT_EQ(tabs->selectedIndex(), 1);
  EXPECT_EQ(console_->count("screen definitions: no screen class \"NoSuchScreen\" for a tab of Tabs"), 1);
  // A segue from a tab goes on the navigation controller that holds the container.
  App app(NavigationController::withRoot(tabs));
  auto tab = tabs->viewControllers()[0];
  EXPECT_TRUE(tab->performSegueWithIdentifier("toLineTable", nullptr));
  // The detail is pushed onto the outer navigation controller, making two entries.
  EXPECT_EQ(app.navigationController()->viewControllers().size(), 2u);
}

TEST_F(ScreenRegistryTest, MalformedDefinitionsAreEmpty) {
  // Covers empty text, a top-level array, segues that are not an array, and entries that are not
  // objects or have a non-string source; none yields a destination.
  for (const char* text : {"", "[1,2]", "{\"segues\": 5}", "{\"segues\": [7, {\"from\": 1}]}"}) {
    ScreenDefinitions::shared().loadText(text);
    EXPECT_FALSE(ScreenDefinitions::shared().destination("ListScreen", "toLineTable")) << text;
  }
}

TEST_F(ScreenRegistryTest, TheBundlesDefinitionsNameTheAppsSegues) {
  // After reset, the definitions that come with the bundle are in effect, and the next lines read
  // them.
  ScreenDefinitions::shared().reset();
  auto& defs = ScreenDefinitions::shared();
  EXPECT_EQ(defs.destination("LineQueryViewCtrl", "toLineTable"), "LineTabBarCtrl");
  EXPECT_EQ(defs.destination("StationLineViewCtrl", "toLineTable2"), "LineTabBarCtrl");
  EXPECT_EQ(defs.destination("BusTableViewCtrl", "toLineTable2"), "LineTableViewCtrl2");
  EXPECT_EQ(defs.tabs("BusTabBarCtrl").size(), 4u);
  EXPECT_EQ(defs.tabs("LineTabBarCtrl").size(), 3u);
}

}  // namespace
