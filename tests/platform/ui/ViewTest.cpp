/*
 * Tests the view tree, coordinate conversion, hit testing, the responder chain, gesture
 * recognisers and animation timing. RecordingView logs each began, ended and cancelled touch under
 * its name into TouchScreen's log, then calls the base View handler. In the responder-chain test
 * that sends the touch on from inner to outer and then to the screen. TouchScreen places outer,
 * holding inner and a button, in its view and logs the touches that reach it. Most tests check the
 * log's order. As a recogniser delegate, the screen refuses touches on buttons when refuseButtons
 * is set.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppTest.h"
#include "platform/ui/App.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

using namespace platform::ui;

namespace {

// A view that records the touches it is handed and passes them on.
class RecordingView : public View {
 public:
  using View::View;
  // Set in viewDidLoad; a touch before that would dereference null.
  std::vector<std::string>* log = nullptr;
  std::string name;
  void touchesBegan_withEvent(const TouchSet& t, const Event* e) override {
    log->push_back(name + ".began");
    // The entry is logged before the base call, so inner appears before outer, which appears
    // before the screen.
    View::touchesBegan_withEvent(t, e);
  }
  void touchesEnded_withEvent(const TouchSet& t, const Event* e) override {
    log->push_back(name + ".ended");
    View::touchesEnded_withEvent(t, e);
  }
  void touchesCancelled_withEvent(const TouchSet& t, const Event* e) override {
    log->push_back(name + ".cancelled");
    View::touchesCancelled_withEvent(t, e);
  }
};

class TouchScreen : public ViewController, public GestureRecognizerDelegate {
 public:
  std::vector<std::string> log;
  std::shared_ptr<RecordingView> outer, inner;
  std::shared_ptr<Button> button;
  bool refuseButtons = false;
  void viewDidLoad() override {
    // Outer starts at window y 100, so window (50, 150) is outer (50, 50), which lies inside
    // inner's 10..110 square.
    outer = std::make_shared<RecordingView>(Rect(0, 100, 320, 200));
    outer->log = &log;
    outer->name = "outer";
    inner = std::make_shared<RecordingView>(Rect(10, 10, 100, 100));
    inner->log = &log;
    inner->name = "inner";
    // The button spans x 200..300 in outer, clear of inner, so taps on inner never hit it.
    button = std::make_shared<Button>(ButtonType::Custom, Rect(200, 10, 100, 40));
    outer->addSubview(inner);
    outer->addSubview(button);
    view()->addSubview(outer);
  }
  void touchesBegan_withEvent(const TouchSet&, const Event*) override { log.push_back("screen.began"); }
  void touchesEnded_withEvent(const TouchSet&, const Event*) override { log.push_back("screen.ended"); }
  bool gestureRecognizer_shouldReceiveTouch(GestureRecognizer&, const Touch& touch) override {
    // touch.view is a weak reference; if it has expired, lock gives null, the cast gives null and
    // the touch is accepted.
    return !(refuseButtons && dynamic_cast<Button*>(touch.view.lock().get()));
  }
};

class ViewTest : public testsupport::AppTest {
 protected:
  std::shared_ptr<TouchScreen> screen = std::make_shared<TouchScreen>();
};

TEST_F(ViewTest, SubviewsKeepOrderAndMoveBetweenParents) {
  auto a = std::make_shared<View>(), b = std::make_shared<View>(), c = std::make_shared<View>();
  auto p = std::make_shared<View>(), q = std::make_shared<View>();
  p->addSubview(a);
  p->addSubview(b);
  p->addSubview(c);
  // bringSubviewToFront moves a view to the end of the list, the frontmost place.
  p->bringSubviewToFront(a);
  EXPECT_EQ(p->subviews(), (std::vector<std::shared_ptr<View>>{b, c, a}));
  p->sendSubviewToBack(c);
  EXPECT_EQ(p->subviews(), (std::vector<std::shared_ptr<View>>{c, b, a}));
  // Adding b to q takes it out of p.
  q->addSubview(b);
  EXPECT_EQ(p->subviews().size(), 2u);
  EXPECT_EQ(b->superview(), q);
  b->removeFromSuperview();
  EXPECT_EQ(b->superview(), nullptr);
  EXPECT_TRUE(q->subviews().empty());
  p->addSubview(p);  // a view never becomes its own subview
  // a is p's child, so making p a's subview would form a cycle; the call leaves p unparented.
  a->addSubview(p);  // nor its ancestor's parent
  EXPECT_EQ(p->superview(), nullptr);
}

TEST_F(ViewTest, ViewWithTagSearchesTheTreeAndCoordinatesConvert) {
  auto root = std::make_shared<View>(Rect(0, 0, 320, 568));
  auto box = std::make_shared<View>(Rect(10, 20, 100, 100));
  auto leaf = std::make_shared<Label>(Rect(5, 5, 50, 20));
  leaf->setTag(7);
  box->addSubview(leaf);
  root->addSubview(box);
  EXPECT_EQ(root->viewWithTag(7), leaf);
  EXPECT_EQ(root->viewWithTag(8), nullptr);
  // Leaf (1, 1) plus the leaf origin (5, 5) plus the box origin (10, 20) gives (16, 26).
  EXPECT_EQ(leaf->convertPointToView({1, 1}, root.get()), (Point{16, 26}));
  EXPECT_EQ(root->convertPointToView({16, 26}, leaf.get()), (Point{1, 1}));
}

TEST_F(ViewTest, HitTestSkipsHiddenTransparentAndNonInteractiveViews) {
  App app(NavigationController::withRoot(screen));
  const Point onInner{50, 150};
  struct Case {
    const char* what;
    std::function<void(View&)> change;
    const char* expected;
  } cases[] = {
      {"plain", [](View&) {}, "inner"},
      {"hidden", [](View& v) { v.setHidden(true); }, "outer"},
      {"alpha 0", [](View& v) { v.setAlpha(0); }, "outer"},
      {"interaction off", [](View& v) { v.setUserInteractionEnabled(false); }, "outer"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // All three properties are reset on each pass, so one case's change does not carry into the
    // next.
    screen->inner->setHidden(false);
    screen->inner->setAlpha(1);
    screen->inner->setUserInteractionEnabled(true);
    c.change(*screen->inner);
    // Window (50, 150) is inner (40, 40); a hidden, fully transparent or non-interactive inner
    // lets the hit fall to outer.
    auto hit = app.window()->hitTest(onInner);
    auto rec = std::dynamic_pointer_cast<RecordingView>(hit);
    ASSERT_TRUE(rec) << c.what;
    EXPECT_EQ(rec->name, c.expected) << c.what;
  }
}

TEST_F(ViewTest, UnhandledTouchesClimbTheResponderChainToTheScreen) {
  App app(NavigationController::withRoot(screen));
  app.tap({50, 150});
  // Each view logs and then passes the touch on, so began and ended each climb inner, then outer,
  // then the screen.
  EXPECT_EQ(screen->log, (std::vector<std::string>{"inner.began", "outer.began", "screen.began", "inner.ended",
                                                   "outer.ended", "screen.ended"}));
  EXPECT_EQ(screen->inner->nextResponder(), screen->outer);
  // A controller's root view has the controller as its next responder, which is how touches reach
  // the screen.
  EXPECT_EQ(screen->view()->nextResponder(), screen);
}

TEST_F(ViewTest, ATapRecogniserTakesTheTapAndCancelsTheViewsTouches) {
  App app(NavigationController::withRoot(screen));
  int taps = 0;
  Point where;
  auto tapRec = std::make_shared<TapGestureRecognizer>([&](Object* sender) {
    ++taps;
    where = static_cast<GestureRecognizer*>(sender)->locationInView(screen->outer.get());
  });
  screen->outer->addGestureRecognizer(tapRec);
  app.tap({50, 150});
  EXPECT_EQ(taps, 1);
  // Window y 150 less outer's y 100 gives 50.
  EXPECT_EQ(where, (Point{50, 50}));
  // Recognising the tap turns the views' ended into cancelled; TouchScreen does not log cancelled,
  // so the screen's list stops at its began.
  EXPECT_EQ(screen->log, (std::vector<std::string>{"inner.began", "outer.began", "screen.began", "inner.cancelled",
                                                   "outer.cancelled"}));
}

TEST_F(ViewTest, TheRecogniserDelegateDecidesWhetherAButtonGetsItsTouch) {
  App app(NavigationController::withRoot(screen));
  int taps = 0, presses = 0;
  auto tapRec = std::make_shared<TapGestureRecognizer>([&](Object*) { ++taps; });
  tapRec->setDelegate(screen.get());
  screen->outer->addGestureRecognizer(tapRec);
  screen->button->addTarget([&](Object*) { ++presses; }, ControlEvent::TouchUpInside);
  // The delegate is asked on each touch, so setting the flag after the recogniser is added still
  // applies.
  screen->refuseButtons = true;
  EXPECT_TRUE(app.tapView(screen->button));
  EXPECT_EQ(presses, 1);
  // The delegate refused the button's touch, so only the button acted.
  EXPECT_EQ(taps, 0);
  app.tap({50, 150});
  // A tap on inner is not on a button, so the recogniser receives it.
  EXPECT_EQ(taps, 1);
}

TEST_F(ViewTest, ALongPressFiresBeganThenEnded) {
  App app(NavigationController::withRoot(screen));
  std::vector<GestureRecognizer::State> states;
  auto lp = std::make_shared<LongPressGestureRecognizer>();
  lp->addTarget([&](Object* s) { states.push_back(static_cast<GestureRecognizer*>(s)->state()); });
  screen->outer->addGestureRecognizer(lp);
  // A 0.2-second press is shorter than the recogniser's minimum, so it never begins.
  app.longPress({50, 150}, 0.2);
  EXPECT_TRUE(states.empty()) << "too short a press";
  app.longPress({50, 150}, 1.0);
  EXPECT_EQ(states,
            (std::vector<GestureRecognizer::State>{GestureRecognizer::State::Began, GestureRecognizer::State::Ended}));
}

TEST_F(ViewTest, AnimationsApplyAtOnceAndCompleteOnTheClock) {
  auto v = std::make_shared<View>(Rect(0, 0, 10, 10));
  bool done = false;
  View::animateWithDuration(
      0.3,
      [&] {
        v->setFrame({0, 100, 10, 10});
      },
      [&](bool) { done = true; });
  // The frame change inside the block applies at once; only the completion waits.
  EXPECT_EQ(v->frame().y(), 100);
  EXPECT_FALSE(done);
  // The completion runs only once the test clock has passed the 0.3-second duration.
  advance(platform::Seconds(0.3));
  EXPECT_TRUE(done);
}

}  // namespace
