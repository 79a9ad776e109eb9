#include <gtest/gtest.h>

#include "LineDetailTest.h"
#include "platform/ui/Label.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"

using lines::LineTableViewCtrl;
using platform::Point;
using platform::Rect;
using platform::ui::Presentation;

namespace {

class LineTableViewCtrlTest : public LineDetailTest {
 protected:
  std::shared_ptr<LineTableViewCtrl> diagram() { return containerTab<LineTableViewCtrl>(0); }
  // Taps a point of the diagram's content, as the rider does on screen.
  void tapContent(Point p) {
    auto d = diagram();
    app_->tap(d->_scrollView->convertPointToWindow(p));
    settle();
  }
  Rect stopFrame(size_t i) { return (*diagram()->_stationViews)[i]->frame(); }
  void tapStop(size_t i) { tapContent(stopFrame(i).center()); }
  // Taps the left (boarding) or right (alighting) half of the open pop-up.
  void tapPopUp(bool alighting) {
    const Rect pop = diagram()->_onOffView->frame();
    tapContent({pop.x() + (alighting ? 60 : 26), pop.midY()});
  }
  std::vector<std::string> alerts() {
    std::vector<std::string> out;
    for (const auto& a : Presentation::shared().alertHistory()) out.push_back(a.title + "/" + a.message);
    return out;
  }
};

TEST_F(LineTableViewCtrlTest, TheStopsSnakeFiveARowInAScrollingAreaThatClearsTheTabBar) {
  openSynthetic(7, 3);
  auto d = diagram();
  EXPECT_EQ(d->_colWidth, 53);
  EXPECT_EQ(d->_rowHeight, 79);
  EXPECT_EQ(d->_scrollView->frame(), Rect(0, 64, 320, 504));
  EXPECT_EQ(d->_drawLayer->frame(), Rect(0, 0, 320, 568 * 5.0));
  EXPECT_EQ(d->_scrollView->barInsets().bottom, 49);
  struct Case {
    int n;
    std::vector<Point> points;
    double height;
  };
  const std::vector<Case> cases = {
      {0, {}, 106},
      {3, {{53, 53}, {106, 53}, {159, 53}}, 106},
      {5, {{53, 53}, {106, 53}, {159, 53}, {212, 53}, {265, 53}}, 106},
      {7, {{53, 53}, {106, 53}, {159, 53}, {212, 53}, {265, 53}, {267, 132}, {214, 132}}, 185},
      {10,
       {{53, 53},
        {106, 53},
        {159, 53},
        {212, 53},
        {265, 53},
        {265, 132},
        {212, 132},
        {159, 132},
        {106, 132},
        {53, 132}},
       185},
      {12, {}, 264},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("n = " + std::to_string(c.n));
    const auto points = d->getStationPoints(c.n);
    EXPECT_EQ(points.size(), static_cast<size_t>(c.n));
    if (!c.points.empty()) {
      EXPECT_EQ(points, c.points) << c.n;
    }
    if (c.n == 12) {
      EXPECT_EQ(points[10], (Point{53, 211})) << "a third row runs left to right again";
    }
    EXPECT_EQ(d->_scrollView->contentSize(), (platform::Size{320, c.height})) << c.n;
  }
}

TEST_F(LineTableViewCtrlTest, ABusStandsBetweenItsTwoStopsAndStraightDownOnASlantedLink) {
  const Point a{53, 53}, b{106, 53}, c{265, 53}, d{265, 132}, e{267, 132};
  struct Case {
    Point p1, p2;
    double t;
    Point at;
  };
  const std::vector<Case> cases = {
      {a, b, 0.5, {79.5, 53}}, {c, d, 0.5, {265, 92.5}}, {c, e, 0.5, {265, 92.5}}, {a, b, 0, a}, {a, b, 1, b},
      {c, e, 1, {265, 132}},   {a, a, 0.5, {0, 0}},
  };
  for (const auto& k : cases)
    EXPECT_EQ(LineTableViewCtrl::getPointBetweenTwoPoint_pt2_rate(k.p1, k.p2, k.t), k.at) << k.t;
}

TEST_F(LineTableViewCtrlTest, StopsNamesAndEndImagesAreMadeOnTheFirstDrawOnly) {
  openSynthetic(12, 3);
  auto d = diagram();
  ASSERT_EQ(d->_stationViews->size(), 12u);
  EXPECT_EQ(stopFrame(0), Rect(53 - 8, 53 - 8, 16, 16)) << "the 20-point stop image at 0.8, centred";
  std::vector<std::shared_ptr<platform::ui::Label>> names;
  for (const auto& v : d->_scrollView->subviews())
    if (auto l = std::dynamic_pointer_cast<platform::ui::Label>(v)) names.push_back(l);
  ASSERT_EQ(names.size(), 12u);
  EXPECT_EQ(names[0]->text(), "站1");
  EXPECT_EQ(names[0]->frame(), Rect(53, 53 - 35, 53, 35));
  EXPECT_EQ(names[0]->font(), platform::Font::fontWithName("Helvetica", 10));
  EXPECT_EQ(names[0]->numberOfLines(), 2);
  EXPECT_EQ(names[0]->transform().rotation, -0.3);
  // Every name in that one size: a long one is not shrunk but ends its
  // second line with "…".
  for (const auto& name : names) {
    EXPECT_EQ(name->drawnFont(), platform::Font::fontWithName("Helvetica", 10)) << name->text();
    EXPECT_FALSE(name->isTruncated()) << name->text();
  }
  names[1]->setText("RICHMOND TERR/SAILORS SNUG HARBOR GATE");
  EXPECT_EQ(names[1]->drawnFont(), platform::Font::fontWithName("Helvetica", 10));
  EXPECT_TRUE(names[1]->isTruncated());
  names[1]->setText("站2");
  const size_t views = d->_scrollView->subviews().size();
  poll({bus(1, 0, 3)});
  poll({bus(1, 0, 4)});
  EXPECT_EQ((*d->_stationViews)[0], d->_stationViews->front());
  EXPECT_EQ(d->_scrollView->subviews().size(), views + 1) << "only the bus view came";
  // The red link between the first two stops, on the layer under the views.
  auto image = platform::ui::Renderer::render(*app_->window());
  const Point mid = d->_scrollView->convertPointToWindow({79, 53});
  const auto px = image->pixelAt(int(mid.x * 2), int(mid.y * 2));
  EXPECT_GT(px.r, 200);
  EXPECT_LT(px.g, 80);
}

TEST_F(LineTableViewCtrlTest, BusViewsArePlacedByTheirStopsAndReusedFromPollToPoll) {
  openSynthetic(12, 12);
  auto d = diagram();
  poll({bus(501, 0, 3, 0.5), bus(502, 0, 12), bus(503, 1, 1), bus(504, 0, 0), bus(505, 0, 13)});
  ASSERT_EQ(d->_busViews->size(), 5u);
  // Between stop 2 (159, 53) and stop 3 (212, 53): bottom centre at (185.5, 53).
  const Rect placed = (*d->_busViews)[0]->frame();
  EXPECT_EQ(placed, Rect(185.5 - 16, 53 - 32, 32, 32));
  auto code = std::dynamic_pointer_cast<platform::ui::Label>((*d->_busViews)[0]->subviews().at(0));
  ASSERT_TRUE(code);
  EXPECT_EQ(code->text(), "501");
  EXPECT_EQ(code->frame(), Rect(0, 12, 32, 12));
  // A number fits inside the bus picture: a long one in a smaller font.
  for (const std::string number : {"501", "118527", "99999999"}) {
    SCOPED_TRACE(number);
    code->setText(number);
    const auto font = code->drawnFont();
    platform::TextStyle style = code->textStyle();
    style.font = font;
    EXPECT_LE(platform::TextLayout::measure(number, style, 0).width, placed.width());
    EXPECT_GE(font.pointSize, 5.0);
    EXPECT_EQ(font.pointSize<10.0, number.size()> 5);
  }
  code->setText("501");
  // Past the last stop, at the first stop going the other way, k out of 1..n: not placed.
  for (size_t i = 1; i < 5; ++i) EXPECT_LT((*d->_busViews)[i]->frame().maxY(), 0.1) << i;

  // Three to one: the last two views go; one to three: two new views out of sight.
  auto first = (*d->_busViews)[0];
  poll({bus(501, 0, 4)});
  ASSERT_EQ(d->_busViews->size(), 1u);
  EXPECT_EQ((*d->_busViews)[0], first);
  poll({bus(501, 0, 4), bus(502, 1, 2, 0), bus(506, 0, 12)});
  ASSERT_EQ(d->_busViews->size(), 3u);
  EXPECT_EQ((*d->_busViews)[1]->frame().center(), (Point{53, 211 - 16})) << "direction 1, k = 2: at stop 10";
  EXPECT_LT((*d->_busViews)[2]->frame().maxY(), 0.1);
  // An empty poll changes nothing; a bus without a number shows none.
  const Rect before = first->frame();
  poll({});
  EXPECT_EQ(first->frame(), before);
  data::BusBean anonymous = bus(0, 0, 5);
  anonymous.busCode.reset();
  poll({anonymous});
  EXPECT_EQ(std::dynamic_pointer_cast<platform::ui::Label>(first->subviews().at(0))->text(), "");
}

TEST_F(LineTableViewCtrlTest, ATappedStopOpensThePopUpWhoseHalvesSetTheMarks) {
  openSynthetic(12, 12);
  auto d = diagram();
  tapStop(3);
  EXPECT_EQ(d->_staIndex, 3);
  EXPECT_TRUE(console_->contains("_staIndex = 3"));
  EXPECT_EQ(d->_onOffView->superview(), d->_scrollView);
  EXPECT_EQ(d->_onOffView->frame(), Rect(stopFrame(3).x(), stopFrame(3).y() - 50, 100, 50));
  EXPECT_TRUE(app_->writeSnapshot(snapshotPath("line-diagram-popup.png")));
  tapPopUp(false);
  EXPECT_EQ(d->_onStationIdx, 3);
  EXPECT_EQ(d->_onImgView->frame(), stopFrame(3));
  EXPECT_EQ(container_->_onIndex, 3);
  EXPECT_FALSE(d->_onOffView->superview());
  // A mark asks the rider, for two seconds, to choose a bus on the bus list.
  EXPECT_TRUE(overlayShown(kHint));
  EXPECT_EQ(d->_waitHUD->superview(), d->view());
  advance(platform::Seconds(1.9));
  EXPECT_TRUE(overlayShown(kHint));
  advance(platform::Seconds(0.1));
  EXPECT_FALSE(overlayShown(kHint));
  EXPECT_FALSE(d->_waitHUD->superview()) << "removed from the diagram's view";

  // Alighting before boarding is refused; on the boarding stop it is accepted, above it.
  tapStop(2);
  tapPopUp(true);
  EXPECT_EQ(alerts().back(), "提示/下车站点不能早于上车站点！");
  EXPECT_EQ(Presentation::shared().alertHistory().back().buttons, std::vector<std::string>{"确定"});
  EXPECT_FALSE(overlayShown(kHint)) << "a refused mark gives no hint";
  app_->pressAlertButton(0);
  EXPECT_EQ(d->_offStationIdx, -1);
  tapStop(3);
  tapPopUp(true);
  EXPECT_EQ(d->_offStationIdx, 3);
  EXPECT_EQ(container_->_offIndex, 3);
  EXPECT_TRUE(overlayShown(kHint)) << "the same hint for the alighting mark";
  // Taps on the diagram while the hint is shown still reach it.
  const auto& subs = d->_scrollView->subviews();
  auto pos = [&](const auto& v) { return std::find(subs.begin(), subs.end(), v) - subs.begin(); };
  EXPECT_GT(pos(d->_offImgView), pos(d->_onImgView));
  tapStop(3);
  tapPopUp(false);
  EXPECT_GT(pos(d->_onImgView), pos(d->_offImgView)) << "boarding again brings it to the front";
  // The hint shown again a second later lasts its own two seconds.
  advance(platform::Seconds(1));
  tapStop(3);
  tapPopUp(false);
  advance(platform::Seconds(1.5));
  EXPECT_TRUE(overlayShown(kHint));
  advance(platform::Seconds(0.5));
  EXPECT_FALSE(overlayShown(kHint));

  // Boarding later than the alighting stop is accepted: the marks stay as set.
  tapStop(5);
  tapPopUp(true);
  tapStop(7);
  tapPopUp(false);
  EXPECT_EQ(container_->_onIndex, 7);
  EXPECT_EQ(container_->_offIndex, 5);
  EXPECT_TRUE(app_->writeSnapshot(snapshotPath("line-diagram-marks.png")));
}

TEST_F(LineTableViewCtrlTest, ATapWhereAClosedPopUpStoodOrOnEmptySpaceDoesNothing) {
  openSynthetic(12, 12);
  auto d = diagram();
  tapStop(4);
  const Rect pop = d->_onOffView->frame();
  tapContent({300, 240});  // empty space: the pop-up closes
  EXPECT_FALSE(d->_onOffView->superview());
  tapContent({pop.x() + 26, pop.midY()});
  EXPECT_EQ(d->_onStationIdx, -1) << "the closed pop-up marks nothing";
  EXPECT_EQ(container_->_onIndex, -1);
  EXPECT_TRUE(Presentation::shared().alertHistory().empty());
  // Before any stop was touched the pop-up's first place (0, 0) marks nothing either.
  d->_staIndex = -1;
  tapContent({20, 20});
  EXPECT_EQ(d->_onStationIdx, -1);
}

TEST_F(LineTableViewCtrlTest, AlightingWithoutBoardingIsRefusedAndASwitchStartsTheMarksAfresh) {
  openSynthetic(12, 9);
  auto d = diagram();
  tapStop(5);
  tapPopUp(true);
  EXPECT_EQ(alerts().back(), "提示/还没有设置上车站点！");
  app_->pressAlertButton(0);
  tapStop(5);
  tapPopUp(false);
  EXPECT_EQ(d->_onStationIdx, 5);
  container_->ShangXingClick();
  settle();
  EXPECT_EQ(d->_onStationIdx, -1);
  EXPECT_EQ(d->_staIndex, -1);
  EXPECT_EQ(d->_stationViews->size(), 9u);
  EXPECT_LT(d->_onImgView->frame().maxY(), 0) << "out of sight";
  tapStop(6);
  tapPopUp(true);
  EXPECT_EQ(alerts().back(), "提示/还没有设置上车站点！");
  // An index beyond the stops of the layout marks nothing.
  d->_staIndex = 50;
  d->onButtonDown(nullptr);
  d->offButtonDown(nullptr);
  EXPECT_EQ(d->_onStationIdx, -1);
}

}  // namespace
