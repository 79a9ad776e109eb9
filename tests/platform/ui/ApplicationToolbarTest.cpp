/*
 * Exercises application launch and lifecycle, toolbar layout, system bar items and views built
 * from definition text, each inside a test fixture. The application tests register one screen
 * factory and a definitions text that names it as initial, so a launch has exactly one screen to
 * build and wrap in a navigation controller. The Delegate appends a word for every lifecycle
 * callback, and the tests compare that log at the end. The preference check reads the defaults
 * file from disk, so it sees a value only after the application has flushed its store. The toolbar
 * and view tests build views directly and host them in an App so that layout and taps run.
 */
#include <gtest/gtest.h>

#include "AppTest.h"
#include "platform/core/AppFolders.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/App.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ViewDefinitions.h"
#include "platform/ui/Window.h"

using namespace platform::ui;

namespace {

// Counts viewWillAppear calls, so the launch test can require that the first screen appeared
// exactly once.
class FirstScreen : public ViewController {
 public:
  void viewWillAppear(bool) override { ++appearances; }
  int appearances = 0;
};

// Logs one word per callback, in call order. answer is what the launch callback returns, so a test
// can refuse the launch by setting it to false.
class Delegate : public ApplicationDelegate {
 public:
  bool application_didFinishLaunchingWithOptions(Application&, const LaunchOptions&) override {
    // The expected log entry is "launch hidden", which needs a window to exist and still be hidden
    // when the delegate runs, before the next lines make it visible.
    log.push_back(std::string("launch ") + (window && window->isHidden() ? "hidden" : "shown"));
    // The value only reaches the live store here; storedRemindType sees it only after the
    // application writes the store out.
    platform::UserDefaults::standard().setInteger("remindType", 3);  // not written by anyone else
    // The later check that the window is key depends on this call.
    window->makeKeyAndVisible();
    return answer;
  }
  void applicationDidBecomeActive(Application&) override { log.push_back("active"); }
  void applicationWillResignActive(Application&) override { log.push_back("resign"); }
  void applicationDidEnterBackground(Application&) override { log.push_back("background"); }
  void applicationWillEnterForeground(Application&) override { log.push_back("foreground"); }
  void applicationWillTerminate(Application&) override { log.push_back("terminate"); }
  // The launch test expects the application to report exactly this mask.
  unsigned application_supportedInterfaceOrientationsForWindow(Application&, Window*) override {
    return kOrientationMaskPortrait;
  }
  std::vector<std::string> log;
  bool answer = true;
};

class ApplicationTest : public testsupport::AppTest {
 protected:
  // Clearing the registry first drops factories left by other fixtures, so "initial" can resolve
  // only to FirstScreen.
  void SetUp() override {
    AppTest::SetUp();
    ScreenRegistry::unregisterAll();
    ScreenDefinitions::shared().loadText(R"({"initial": "FirstScreen"})");
    ScreenRegistry::registerScreen("FirstScreen", [] { return std::make_shared<FirstScreen>(); });
  }
  // Undoes SetUp, so later tests start with an empty registry and the default definitions.
  void TearDown() override {
    ScreenRegistry::unregisterAll();
    ScreenDefinitions::shared().reset();
    AppTest::TearDown();
  }
  // Returns 3 only if the file exists and contains that exact key, colon, space and value text; a
  // missing file or any other formatting gives 0.
  static int64_t storedRemindType() {
    // What a new process would read: the file, not the live store.
    auto bytes = platform::AppFolders::readFile(*platform::AppFolders::preferences() / "defaults.json");
    return bytes && bytes->find("\"remindType\": 3") != std::string::npos ? 3 : 0;
  }
};

TEST_F(ApplicationTest, TheLaunchBuildsTheFirstScreenInANavigationControllerAndTheLifecycleRunsInOrder) {
  auto delegate = std::make_shared<Delegate>();
  {
    // Constructing the application makes it the shared instance until the end of this block.
    Application app(delegate, {"busrider"});
    EXPECT_EQ(Application::shared(), &app);
    ASSERT_TRUE(app.launch());
    EXPECT_EQ(app.state(), Application::State::Active);
    auto nav = std::dynamic_pointer_cast<NavigationController>(app.window()->rootViewController());
    ASSERT_TRUE(nav);
    auto first = std::dynamic_pointer_cast<FirstScreen>(nav->topViewController());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->appearances, 1);
    EXPECT_TRUE(app.window()->isKeyWindow());
    EXPECT_EQ(app.supportedInterfaceOrientations(), kOrientationMaskPortrait);

    // In the expected log, going to the background adds "resign" then "background", and coming
    // back adds "foreground" then "active".
    app.enterBackground();
    EXPECT_EQ(storedRemindType(), 3) << "written when the app goes to the background";
    app.enterForeground();
    app.terminate();
    EXPECT_EQ(app.state(), Application::State::Terminated);
    EXPECT_FALSE(app.window());
    // Still only one "terminate" is expected in the log, so a repeat call must do nothing.
    app.terminate();  // once only
  }
  // Destroying the application clears the shared pointer.
  EXPECT_EQ(Application::shared(), nullptr);
  // launch and active come from launch(); the next two pairs come from background and foreground;
  // resign and terminate come from the first terminate call.
  EXPECT_EQ(delegate->log, std::vector<std::string>({"launch hidden", "active", "resign", "background", "foreground",
                                                     "active", "resign", "terminate"}));
  EXPECT_EQ(storedRemindType(), 3);
}

// No terminate is called here, so the destructor has to run terminate and flush the store.
TEST_F(ApplicationTest, UserDefaultsAreWrittenAtTheLatestWhenTheAppGoes) {
  auto delegate = std::make_shared<Delegate>();
  {
    Application app(delegate);
    ASSERT_TRUE(app.launch());
    // Launching alone does not write the file, so the read still gives 0.
    EXPECT_EQ(storedRemindType(), 0) << "nothing flushed the store yet";
  }  // the app is dropped without an explicit terminate
  EXPECT_EQ(delegate->log.back(), "terminate");
  EXPECT_EQ(storedRemindType(), 3);
}

// The two failures end in different states: a delegate that returns false leaves the app Inactive,
// and an initial screen with no registered factory leaves it NotRunning.
TEST_F(ApplicationTest, ARefusedLaunchOrAMissingFirstScreenLeavesTheAppInactive) {
  auto delegate = std::make_shared<Delegate>();
  delegate->answer = false;
  Application refused(delegate);
  EXPECT_FALSE(refused.launch());
  EXPECT_EQ(refused.state(), Application::State::Inactive);

  // Replaces the definitions, so the initial entry names a class with no factory.
  ScreenDefinitions::shared().loadText(R"({"initial": "Nowhere"})");
  Application missing(std::make_shared<Delegate>());
  EXPECT_FALSE(missing.launch());
  EXPECT_EQ(missing.state(), Application::State::NotRunning);
}

class ToolbarTest : public testsupport::AppTest {};

// Items are left, a flexible space, then right. Only the two buttons become subviews, pushed to
// 8-point margins: the left starts at x 8 and the right ends at 320 − 8 = 312.
TEST_F(ToolbarTest, FlexibleSpacesShareTheRoomBetweenTheButtons) {
  int hidden = 0, done = 0;
  auto bar = std::make_shared<Toolbar>(platform::Rect(0, 0, 320, 30));
  bar->tintColor = platform::Color::greenColor();
  auto left = std::make_shared<BarButtonItem>("隐藏", BarButtonItemStyle::Done, [&](Object*) { ++hidden; });
  auto right = std::make_shared<BarButtonItem>("完成", BarButtonItemStyle::Done, [&](Object*) { ++done; });
  bar->setItems_animated({left, std::make_shared<BarButtonItem>(BarButtonSystemItem::FlexibleSpace), right}, true);
  auto vc = std::make_shared<ViewController>();
  vc->view()->addSubview(bar);
  // Hosting the controller in an App lays out the bar before the frames are read.
  App app(vc);
  ASSERT_EQ(bar->subviews().size(), 2u);
  const auto l = bar->subviews()[0]->frame(), r = bar->subviews()[1]->frame();
  EXPECT_EQ(l.x(), 8);
  EXPECT_EQ(r.maxX(), 312);
  // The bar's tint is passed on to its items.
  EXPECT_EQ(right->tintColor(), platform::Color::greenColor());
  EXPECT_TRUE(app.tapView(bar->subviews()[1]));
  EXPECT_TRUE(app.tapView(bar->subviews()[0]));
  EXPECT_EQ(done, 1);
  EXPECT_EQ(hidden, 1);

  // Setting new items removes the earlier buttons' subviews and leaves one.
  bar->setItems_animated({right}, false);
  EXPECT_EQ(bar->subviews().size(), 1u);
}

// A system item reads in the rider's language or is drawn as an icon from
// the bundle: none shows an English word.
TEST_F(ToolbarTest, SystemItemsAreChineseWordsOrIconsNeverEnglish) {
  // A title that is empty marks an item drawn as an icon.
  struct Case {
    BarButtonSystemItem item;
    const char* title;  // "" for an icon
  };
  const Case cases[] = {
      {BarButtonSystemItem::Done, "完成"},    {BarButtonSystemItem::Cancel, "取消"},
      {BarButtonSystemItem::Edit, "编辑"},    {BarButtonSystemItem::Save, "存储"},
      {BarButtonSystemItem::Add, ""},         {BarButtonSystemItem::Compose, ""},
      {BarButtonSystemItem::Reply, ""},       {BarButtonSystemItem::Share, ""},
      {BarButtonSystemItem::Organize, ""},    {BarButtonSystemItem::Bookmarks, ""},
      {BarButtonSystemItem::Search, ""},      {BarButtonSystemItem::Refresh, ""},
      {BarButtonSystemItem::Stop, ""},        {BarButtonSystemItem::Camera, ""},
      {BarButtonSystemItem::Trash, ""},       {BarButtonSystemItem::Play, ""},
      {BarButtonSystemItem::Pause, ""},       {BarButtonSystemItem::Rewind, ""},
      {BarButtonSystemItem::FastForward, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.item));
    auto item = std::make_shared<BarButtonItem>(c.item);
    EXPECT_EQ(item->title(), c.title);
    auto button = std::dynamic_pointer_cast<Button>(item->barView());
    ASSERT_TRUE(button);
    EXPECT_EQ(button->currentTitle(), c.title);
    // Whether the item is an icon is derived from the empty title; the button must have an image
    // exactly when it has no title.
    const bool icon = std::string(c.title).empty();
    ASSERT_EQ(button->currentImage() != nullptr, icon);
    if (icon) {
      EXPECT_EQ(button->currentImage()->size(), (platform::Size{22, 22})) << "drawn at twice the scale";
    }
  }
}

class ViewDefinitionsTest : public testsupport::AppTest {};

// The root lists four subview entries. The Slider entry and the bare number 42 build nothing, so
// only the Label and the ImageView remain. The second top-level Label has a two-number frame.
TEST_F(ViewDefinitionsTest, ViewsAreBuiltFromTheirDefinitionAndBadPartsAreSkipped) {
  auto views = ViewDefinitions::loadText(R"({"views": [
      {"class": "View", "frame": [0, 0, 320, 568], "backgroundColor": "#1F5FA8", "tag": 7, "subviews": [
        {"class": "Label", "text": "公交", "frame": [0, 300, 320, 30], "fontSize": 24, "bold": true,
         "textColor": "#FFFFFFCC", "alignment": "center"},
        {"class": "ImageView", "image": "icon_bus", "frame": [130, 200, 60, 60]},
        {"class": "Slider"}, 42]},
      {"class": "Label", "frame": [1, 2]}]})");
  // Both top-level entries still produce a view, even the one with a malformed frame.
  ASSERT_EQ(views.size(), 2u);
  auto root = views[0];
  EXPECT_EQ(root->frame(), platform::Rect(0, 0, 320, 568));
  EXPECT_EQ(root->tag(), 7);
  EXPECT_EQ(root->backgroundColor(), platform::Color::rgb255(0x1F, 0x5F, 0xA8));
  ASSERT_EQ(root->subviews().size(), 2u);
  auto label = std::dynamic_pointer_cast<Label>(root->subviews()[0]);
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), "公交");
  EXPECT_TRUE(label->font().bold);
  EXPECT_EQ(label->textAlignment(), platform::TextAlignment::Center);
  // The last byte of #FFFFFFCC is 0xCC = 204, and 204 / 255 = 0.8.
  EXPECT_NEAR(label->textColor().alpha, 0.8, 0.01);
  EXPECT_EQ(views[1]->frame(), platform::Rect()) << "a malformed frame is empty";
  // A top-level array, or a name that has no definition, yields no views.
  EXPECT_TRUE(ViewDefinitions::loadText("[1, 2]").empty());
  EXPECT_TRUE(ViewDefinitions::loadNamed("NoSuchDefinition").empty());
}

// Layout runs twice, so the bar has to keep a view added from outside across a repeated rebuild as
// well as show the title.
TEST_F(ViewDefinitionsTest, TheNavigationBarKeepsViewsThatAScreenAddedToIt) {
  auto vc = std::make_shared<ViewController>();
  auto nav = NavigationController::withRoot(vc);
  App app(nav);
  auto extra = std::make_shared<View>(platform::Rect(0, 42, 320, 2));
  nav->navigationBar()->addSubview(extra);
  vc->setTitle("首页");
  app.layout();
  app.layout();
  EXPECT_EQ(extra->superview(), nav->navigationBar());
  EXPECT_TRUE(app.showsText("首页"));
}

}  // namespace
