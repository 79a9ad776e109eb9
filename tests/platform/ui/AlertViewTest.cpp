/*
 * Checks alerts and progress overlays through the shared Presentation, which lists the visible
 * alerts and overlays and keeps a history of pressed buttons. PromptScreen acts as the alert
 * delegate and records each button index it receives. App wraps a navigation controller and can
 * press alert buttons by index or by title. Timed behaviour runs on a virtual clock that the tests
 * move forward with advance and poll with runUntil. Work blocks run on another thread, and their
 * completions come back on the main thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "AppTest.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Thread.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/App.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Presentation.h"
#include "platform/ui/ProgressHUD.h"

using namespace platform::ui;

namespace {

class PromptScreen : public ViewController, public AlertViewDelegate {
 public:
  std::vector<int> pressed;
  // The delegate is called after the alert is dismissed, so isVisible is already false here.
  void alertView_clickedButtonAtIndex(AlertView& alert, int index) override {
    pressed.push_back(index);
    EXPECT_FALSE(alert.isVisible());
  }
};

class AlertViewTest : public testsupport::AppTest {
 protected:
  std::shared_ptr<PromptScreen> screen = std::make_shared<PromptScreen>();
};

TEST_F(AlertViewTest, ShownAlertsAreRecordedAndAnsweredByIndex) {
  App app(NavigationController::withRoot(screen));
  // The cancel title gets index 0 and the extra button gets index 1, and describe lists them in
  // that order.
  auto alert =
      std::make_shared<AlertView>("提示", "有新版本", screen.get(), "以后在说", std::vector<std::string>{"更新"});
  alert->show();
  // After the last local reference is dropped, the alert is still listed as visible.
  alert.reset();  // the presentation keeps it while it shows
  auto& p = Presentation::shared();
  ASSERT_EQ(p.visibleAlerts().size(), 1u);
  EXPECT_EQ(p.frontAlert()->describe(), "提示 / 有新版本 [以后在说] [更新]");
  // There are only two buttons (0 and 1), so index 2 is refused and the alert stays up.
  EXPECT_FALSE(app.pressAlertButton(2));
  // Pressing by title finds index 1, records it in both pressed and the history, and removes the
  // alert from the visible list.
  EXPECT_TRUE(app.pressAlertButton("更新"));
  EXPECT_EQ(screen->pressed, std::vector<int>{1});
  EXPECT_TRUE(p.visibleAlerts().empty());
  ASSERT_EQ(p.alertHistory().size(), 1u);
  EXPECT_EQ(p.alertHistory()[0].pressed, 1);
  // With no alert showing, a press returns false.
  EXPECT_FALSE(app.pressAlertButton(0)) << "no alert left";
}

TEST_F(AlertViewTest, AnAlertWhoseScreenIsGoneIsStillAnswered) {
  auto alert = std::make_shared<AlertView>("提示", "网络连接出现问题", screen.get(), "YES");
  alert->show();
  // The delegate is destroyed before the press, and the press still succeeds and records index 0
  // in the history.
  screen.reset();
  EXPECT_TRUE(Presentation::shared().pressAlertButton(0));
  EXPECT_EQ(Presentation::shared().alertHistory().back().pressed, 0);
  // Presentation::shared() outlives this test, so its alert state is reset here.
  Presentation::shared().reset();
}

TEST_F(AlertViewTest, AnOverlayShowsWhileItsBlockRunsOnAWorkThreadThenCompletesOnTheMainThread) {
  App app(NavigationController::withRoot(screen));
  auto hud = std::make_shared<ProgressHUD>(screen->view());
  hud->dimBackground = true;
  // The label begins with a no-break space (U+00A0), and the showsText check below, which leaves
  // it out, still matches.
  hud->labelText = "\u00a0车辆加载中...";
  screen->view()->addSubview(hud);
  std::atomic<bool> blockOnMain{true};
  bool completedOnMain = false, completed = false;
  hud->showAnimated_whileExecutingBlock_completionBlock(
      true,
      [&] {
        // Records whether the block ran on the main thread; it is expected not to.
        blockOnMain = platform::RunLoop::main().isMainThread();
        platform::Thread::sleep(platform::Seconds(10));
      },
      [&] {
        completed = true;
        completedOnMain = platform::RunLoop::main().isMainThread();
        hud->removeFromSuperview();
      });
  EXPECT_EQ(Presentation::shared().visibleOverlays().size(), 1u);
  EXPECT_TRUE(app.showsText("车辆加载中..."));
  // The block sleeps 10 s of the virtual clock: move it a second at a time
  // until the completion has come.
  const auto start = platform::RunLoop::main().now();
  // Allows up to 60 rounds. Each round waits 0.02 s for the completion and, if it has not come,
  // moves the clock forward 1 s, so the 10 s sleep needs about ten rounds.
  for (int i = 0; i < 60 && !completed; ++i) {
    runUntil([&] { return completed; }, platform::Seconds(0.02));
    if (!completed) advance(platform::Seconds(1));
  }
  ASSERT_TRUE(completed);
  // At least 10 s of virtual time must have passed before the completion ran.
  EXPECT_GE(platform::RunLoop::main().now() - start, platform::toDuration(platform::Seconds(10)));
  EXPECT_FALSE(blockOnMain);
  EXPECT_TRUE(completedOnMain);
  EXPECT_TRUE(Presentation::shared().visibleOverlays().empty());
  EXPECT_EQ(hud->superview(), nullptr);
}

TEST_F(AlertViewTest, AnOverlayHidesAfterADelayOnTheClock) {
  App app(NavigationController::withRoot(screen));
  auto hud = ProgressHUD::showHUDAddedTo_animated(screen->view(), true);
  hud->mode = ProgressHUDMode::Text;
  hud->labelText = "请先选择城市";
  // Hides after a delay of 2 s: the overlay is still listed at 1.9 s and gone at 2.0 s. Hiding
  // also removes it from its superview, so hideHUDForView finds nothing and returns false.
  hud->hide_afterDelay(true, 2);
  advance(platform::Seconds(1.9));
  EXPECT_EQ(Presentation::shared().visibleOverlays().size(), 1u);
  advance(platform::Seconds(0.1));
  EXPECT_TRUE(Presentation::shared().visibleOverlays().empty());
  EXPECT_EQ(hud->superview(), nullptr) << "removed on hide";
  EXPECT_FALSE(ProgressHUD::hideHUDForView_animated(screen->view(), false));
}

TEST_F(AlertViewTest, AnOverlayShownAgainIsNotEndedByTheHideOfAnEarlierShowing) {
  App app(NavigationController::withRoot(screen));
  auto hud = ProgressHUD::showHUDAddedTo_animated(screen->view(), true);
  // This first hide is due at t = 2. The overlay is shown again at t = 1, with a new hide due at t
  // = 3. At t = 2.5 it is still visible, which shows the earlier delay did not end the new
  // showing; it is gone at t = 3.
  hud->hide_afterDelay(true, 2);
  advance(platform::Seconds(1));
  screen->view()->addSubview(hud);
  hud->show(true);
  hud->hide_afterDelay(true, 2);
  advance(platform::Seconds(1.5));
  EXPECT_EQ(Presentation::shared().visibleOverlays().size(), 1u) << "the first delay ended while shown again";
  advance(platform::Seconds(0.5));
  EXPECT_TRUE(Presentation::shared().visibleOverlays().empty());

  // A block's end: its completion runs, but the overlay shown again stays.
  std::atomic<bool> release{false};
  bool completed = false;
  screen->view()->addSubview(hud);
  hud->showAnimated_whileExecutingBlock_completionBlock(
      true,
      [&] {
        while (!release) std::this_thread::yield();
      },
      [&] { completed = true; });
  // show is called again while the block is still spinning, so when the block ends, its completion
  // runs but this later showing stays visible and stays in the view.
  hud->show(true);
  release = true;
  // runUntil returns whether the condition became true.
  ASSERT_TRUE(runUntil([&] { return completed; }));
  EXPECT_EQ(Presentation::shared().visibleOverlays().size(), 1u);
  EXPECT_EQ(hud->superview(), screen->view());
}

}  // namespace
