/*
 * Tests a scroll view placed in a screen that a navigation controller shows: setting the offset, a
 * tap on content that may not take touches, a drag past the end of the content, and paging.
 * ForwardingScrollView hands began and ended touches to its next responder while no drag is under
 * way, and logs into the screen's list. DiagramScreen owns that list and, as the scroll view's
 * delegate, adds scroll, will-drag and end-drag entries. Each test then checks the order of the
 * entries.
 */
#include <gtest/gtest.h>

#include "AppTest.h"
#include "platform/core/Console.h"
#include "platform/ui/App.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"

using namespace platform::ui;

namespace {

// A scroll view that passes taps on to its next responder unless a drag is
// under way, as the diagrams' scroll view does.
class ForwardingScrollView : public ScrollView {
 public:
  using ScrollView::ScrollView;
  // Points at DiagramScreen::log and is set in viewDidLoad; touchesBegan dereferences it, so it
  // must be set before any touch arrives.
  std::vector<std::string>* log = nullptr;
  void touchesBegan_withEvent(const TouchSet& t, const Event* e) override {
    // isDragging is read before the base handler runs, so the touch that starts a drag still
    // reaches the screen first; that is why "screen began" heads the drag log.
    if (!isDragging()) nextResponder()->touchesBegan_withEvent(t, e);
    log->push_back(isDragging() ? "began while dragging" : "began");
    ScrollView::touchesBegan_withEvent(t, e);
  }
  void touchesEnded_withEvent(const TouchSet& t, const Event* e) override {
    if (!isDragging()) nextResponder()->touchesEnded_withEvent(t, e);
    ScrollView::touchesEnded_withEvent(t, e);
  }
  // Only ImageView content may begin touches; the plain stop view returns false here, so a tap on
  // it stays with the scroll view.
  bool touchesShouldBegin_withEvent_inContentView(const TouchSet&, const Event*, View& v) override {
    return dynamic_cast<ImageView*>(&v) != nullptr;
  }
  bool touchesShouldCancelInContentView(View&) override { return false; }
};

class DiagramScreen : public ViewController, public ScrollViewDelegate {
 public:
  std::vector<std::string> log;
  std::shared_ptr<ForwardingScrollView> scroll;
  std::shared_ptr<View> stop;
  void viewDidLoad() override {
    // The frame starts at window y 64, so window y 84 lands at content y 20, inside stop's 10..50.
    scroll = std::make_shared<ForwardingScrollView>(Rect(0, 64, 320, 400));
    scroll->log = &log;
    // Content 2000 tall in a 400-tall frame gives a largest offset of 2000 - 400 = 1600, which the
    // drag test expects.
    scroll->setContentSize({320, 2000});
    scroll->setDelegate(this);
    stop = std::make_shared<View>(Rect(10, 10, 100, 40));
    scroll->addSubview(stop);
    view()->addSubview(scroll);
  }
  void touchesBegan_withEvent(const TouchSet&, const Event*) override { log.push_back("screen began"); }
  void touchesEnded_withEvent(const TouchSet&, const Event*) override { log.push_back("screen ended"); }
  // The offset is cast to int for the log, so an offset of 120.0 is logged as "scroll 120".
  void scrollViewDidScroll(ScrollView& sv) override {
    log.push_back("scroll " + std::to_string(static_cast<int>(sv.contentOffset().y)));
  }
  void scrollViewWillBeginDragging(ScrollView&) override { log.push_back("will drag"); }
  void scrollViewDidEndDragging_willDecelerate(ScrollView&, bool) override { log.push_back("end drag"); }
};

class ScrollViewTest : public testsupport::AppTest {
 protected:
  // Each test gets a fresh screen; the tests use its scroll view only after building App.
  std::shared_ptr<DiagramScreen> screen = std::make_shared<DiagramScreen>();
};

TEST_F(ScrollViewTest, SettingTheOffsetTellsTheDelegate) {
  App app(NavigationController::withRoot(screen));
  screen->scroll->setContentOffset({0, 120});
  // Exactly one entry: setting the offset once reports to the delegate once.
  EXPECT_EQ(screen->log, std::vector<std::string>{"scroll 120"});
  // The bounds origin moves with the content offset.
  EXPECT_EQ(screen->scroll->bounds().y(), 120);
}

TEST_F(ScrollViewTest, ATapOnContentThatMayNotBeginGoesToTheScrollViewAndOnToTheScreen) {
  App app(NavigationController::withRoot(screen));
  app.tap({50, 64 + 20});  // on the plain view inside the content
  // The forwarding override reaches the screen before it logs "began", and the screen gets ended
  // as well because no drag began.
  EXPECT_EQ(screen->log, (std::vector<std::string>{"screen began", "began", "screen ended"}));
}

TEST_F(ScrollViewTest, ADragScrollsWithinTheContentAndTouchesDuringItStayInTheScrollView) {
  App app(NavigationController::withRoot(screen));
  // A 3000-point upward drag overshoots the 1600 limit, so the offset must be clamped.
  app.drag({200, 300}, {0, -3000});
  ASSERT_GE(screen->log.size(), 4u);
  EXPECT_EQ(screen->log.front(), "screen began");
  // Index 2 follows "screen began" and "began"; the scroll entries come after it.
  EXPECT_EQ(screen->log[2], "will drag");
  EXPECT_EQ(screen->log.back(), "end drag");
  EXPECT_EQ(screen->scroll->contentOffset().y, 1600) << "kept inside the content";
  EXPECT_FALSE(screen->scroll->isDragging());
}

TEST_F(ScrollViewTest, PagingSettlesOnAWholePage) {
  auto sv = std::make_shared<ScrollView>(Rect(0, 0, 320, 100));
  sv->setContentSize({320 * 4, 100});
  sv->setPagingEnabled(true);
  // From offset 0, a 200-point drag settles at 320. A further 100-point drag, which would reach
  // 420, falls back to 320.
  sv->drag({-200, 0});
  EXPECT_EQ(sv->contentOffset().x, 320);
  sv->drag({-100, 0});
  EXPECT_EQ(sv->contentOffset().x, 320);
}

}  // namespace
