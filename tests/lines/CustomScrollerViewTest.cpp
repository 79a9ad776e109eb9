/*
 * Puts a CustomScrollerView into a screen shaped like the line diagram: a 320x300 scroller at y
 * 100 with 1200 points of content, holding a Label and an ImageView, with the screen as its
 * delegate. The screen records each touch that reaches it in heard, so the tests can see which
 * taps the scroller passes on. They also check that image views but not labels get touches of
 * their own, that a drag never cancels a content touch, and that touches sent during a drag reach
 * nobody.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppTest.h"
#include "lines/CustomScrollerView.h"
#include "platform/ui/App.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

using lines::CustomScrollerView;
using namespace platform::ui;

namespace {

// A diagram screen in the manner of the line diagram: it hears the touches
// that the scroll view passes on.
class DiagramScreen : public ViewController, public ScrollViewDelegate {
 public:
  std::vector<std::string> heard;
  std::shared_ptr<CustomScrollerView> scroller;
  std::shared_ptr<Label> name;
  std::shared_ptr<ImageView> stop;
  // Touches sent to the scroller while a drag is under way.
  bool touchWhileDragging = false;

  void viewDidLoad() override {
    scroller = std::make_shared<CustomScrollerView>(Rect(0, 100, 320, 300));
    scroller->setContentSize({320, 1200});
    scroller->setDelegate(this);
    name = std::make_shared<Label>(Rect(10, 10, 100, 20));
    name->setText("5 ST");
    name->setUserInteractionEnabled(true);
    stop = std::make_shared<ImageView>(Rect(150, 10, 30, 30));
    stop->setUserInteractionEnabled(true);
    scroller->addSubview(name);
    scroller->addSubview(stop);
    view()->addSubview(scroller);
  }
  void touchesBegan_withEvent(const TouchSet&, const Event*) override { heard.push_back("began"); }
  void touchesMoved_withEvent(const TouchSet&, const Event*) override { heard.push_back("moved"); }
  void touchesEnded_withEvent(const TouchSet&, const Event*) override { heard.push_back("ended"); }
  void scrollViewDidScroll(ScrollView& sv) override {
    // Acts once and only while the scroller reports a drag: the flag is cleared before sending, so
    // the three touches are known to arrive mid-drag, and the flag left false tells the test they
    // were sent.
    if (!touchWhileDragging || !sv.isDragging()) return;
    touchWhileDragging = false;
    const TouchSet touches{Touch{{50, 150}, {}, 1, Touch::Phase::Moved}};
    sv.touchesBegan_withEvent(touches, nullptr);
    sv.touchesMoved_withEvent(touches, nullptr);
    sv.touchesEnded_withEvent(touches, nullptr);
  }
};

class CustomScrollerViewTest : public testsupport::AppTest {
 protected:
  std::shared_ptr<DiagramScreen> screen = std::make_shared<DiagramScreen>();
};

TEST_F(CustomScrollerViewTest, ATapOnTheDiagramReachesTheScreen) {
  App app(screen);
  // Window (300, 350) is content (300, 250) of the scroller at y 100, past the label (10..110,
  // 10..30) and the image (150..180, 10..40), so the scroller itself takes the tap.
  app.tap({300, 350});  // empty diagram
  EXPECT_EQ(screen->heard, (std::vector<std::string>{"began", "ended"}));
  EXPECT_TRUE(console_->contains("MyScrollView touch Began"));
}

TEST_F(CustomScrollerViewTest, OnlyImageViewsGetTouchesOfTheirOwn) {
  App app(screen);
  // A label of the content: the scroll view takes the touch and passes it on.
  app.tap({20, 115});
  EXPECT_EQ(screen->heard, (std::vector<std::string>{"began", "ended"}));
  EXPECT_TRUE(console_->contains("用户点击了scroll上的视图<Label: frame = (10 10; 100 20)>,是否开始滚动scroll"));
  EXPECT_TRUE(screen->scroller->touchesShouldBegin_withEvent_inContentView({}, nullptr, *screen->stop));
  EXPECT_FALSE(screen->scroller->touchesShouldBegin_withEvent_inContentView({}, nullptr, *screen->name));
}

TEST_F(CustomScrollerViewTest, ADragNeverTakesATouchFromTheContent) {
  App app(screen);
  // Asked even for an image view, which does get touches of its own, the scroller answers that the
  // drag must not cancel them.
  EXPECT_FALSE(screen->scroller->touchesShouldCancelInContentView(*screen->stop));
  EXPECT_TRUE(console_->contains("用户点击的视图 <ImageView: frame = (150 10; 30 30)>"));
  // The drag starts on the scroll view itself and still scrolls.
  app.drag({300, 350}, {0, -200});
  EXPECT_EQ(screen->scroller->contentOffset().y, 200);
}

TEST_F(CustomScrollerViewTest, WhileDraggingTouchesAreNotPassedOn) {
  App app(screen);
  screen->heard.clear();
  screen->touchWhileDragging = true;
  screen->scroller->drag({0, -100});
  EXPECT_FALSE(screen->touchWhileDragging) << "the touches were sent during the drag";
  EXPECT_TRUE(screen->heard.empty());
  EXPECT_TRUE(console_->contains("MyScrollView touch Began"));
}

}  // namespace
