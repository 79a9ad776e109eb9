/*
 * Shows the container's chosen line as a stop diagram, with one bus view per bus of the
 * container's last poll, and lets the rider mark a boarding and an alighting stop by tapping it.
 * viewDidLoad copies the container's line and direction-switch count and builds the diagram.
 * viewWillAppear compares that count with the container's and, when it differs, calls
 * showDirection, which sets _bFirst so the next PaintGraph lays the stops out again and clears
 * every mark and index. A tap closes the pop-up, applies a tap on its left or right half as a
 * mark, then opens the pop-up over a touched stop. Marks go back to the container.
 */
#include "lines/LineTableViewCtrl.h"

#include <string>

#include "lines/LineTabBarCtrl.h"
#include "platform/core/Console.h"
#include "platform/graphics/Bundle.h"
#include "platform/ui/NavigationController.h"

namespace lines {

using namespace platform::ui;
using platform::Rect;

namespace {
// How long the hint stays after a mark is set.
constexpr double kHintSeconds = 2.0;
}  // namespace

void LineTableViewCtrl::InitImage() {
  DiagramViewCtrl::InitImage();
  // When the resource is not found, _popIcon keeps the value it had.
  if (auto path = platform::Bundle::pathForResource("pop_layout_bg.6", "png"))
    _popIcon = platform::Image::fromFile(*path);
}

void LineTableViewCtrl::viewDidLoad() {
  DiagramViewCtrl::viewDidLoad();
  auto root = view();
  // The HUD removes itself when hidden, so showHint adds it back each time.
  _waitHUD = std::make_shared<ProgressHUD>(root);
  _waitHUD->mode = ProgressHUDMode::Text;
  _waitHUD->labelText = "请切换到车列表选择车辆";
  _waitHUD->removeFromSuperViewOnHide = true;
  root->addSubview(_waitHUD);

  // When the tab bar controller is not a LineTabBarCtrl, _navCtrl stays empty and container()
  // returns null from then on.
  auto tabs = std::dynamic_pointer_cast<LineTabBarCtrl>(tabBarController());
  _navCtrl = tabs;
  if (tabs) {
    _selectLine = tabs->_selectLine;
    _busLine = tabs->shownLine();
    // The switch count taken here is what viewWillAppear compares against.
    shownSwitches_ = tabs->directionSwitches();
  }
  InitImage();
  // Empty lists, so touchedStop and PaintBuses find vectors before anything is drawn.
  _busViews.emplace();
  _stationViews.emplace();

  auto nav = navigationController();
  // Without a navigation controller the diagram starts 20 points from the top.
  const double navH = nav ? nav->navigationBar()->bounds().height() : 0;
  buildDiagram(navH + 20.0);

  // The pop-up over a touched stop: boarding on the left, alighting on the right.
  _onOffView = std::make_shared<ImageView>(Rect(0, 0, 100, 50));
  // The halves sit at x 10 and x 58 in a 100-wide pop-up, so a tap is split at x 50.
  _onOffView->setImage(_popIcon);
  _onView = std::make_shared<ImageView>(Rect(10, 5, 32, 32));
  _onView->setImage(_onIcon);
  _offView = std::make_shared<ImageView>(Rect(58, 5, 32, 32));
  _offView->setImage(_offIcon);
  _onOffView->addSubview(_onView);
  _onOffView->addSubview(_offView);

  _drawLayer->setNeedsDisplay();
}

void LineTableViewCtrl::viewWillAppear(bool) {
  auto tabs = container();
  // Example: drawn at switch count 3 while the container is at 4 means the direction changed, so
  // the diagram is shown afresh.
  if (!tabs || !_drawLayer || tabs->directionSwitches() == shownSwitches_) return;
  // The direction was switched on another tab: its stops, with its buses.
  showDirection(tabs->_selectLine.value_or(data::LineBean{}), tabs->shownLine(), tabs->directionSwitches());
}

void LineTableViewCtrl::showDirection(const data::LineBean& selectLine, const data::LineBean& line, uint64_t switches) {
  _selectLine = selectLine;
  _busLine = line;
  shownSwitches_ = switches;
  // PaintGraph lays the stops out again on the next draw.
  _bFirst = true;
  if (_drawLayer) _drawLayer->setNeedsDisplay();
}

void LineTableViewCtrl::busesChanged(const std::optional<std::string>&) {
  if (_drawLayer) _drawLayer->setNeedsDisplay();
}

void LineTableViewCtrl::PaintGraph(platform::GraphicsContext& ctx) {
  if (_bFirst) {
    // A new layout: its links, not the old one's, are drawn on this pass.
    layOutStops(ctx);
    // The list starts empty, so PaintBuses makes fresh views for this layout.
    _busViews.emplace();
    _onImgView->setFrame(outOfSight(_onIcon));
    _offImgView->setFrame(outOfSight(_offIcon));
    _scrollView->addSubview(_onImgView);
    _scrollView->addSubview(_offImgView);
    // Indices from the old layout would name the wrong stops, so all three start at -1.
    _onStationIdx = -1;
    _offStationIdx = -1;
    _staIndex = -1;
    _bFirst = false;
  }
  PaintLinks(ctx);
}

void LineTableViewCtrl::PaintBuses(platform::GraphicsContext& ctx) {
  auto tabs = container();
  // Without buses, the views stay where they were.
  if (!tabs || tabs->gBusData.empty()) return;  // the bus views stay as they are
  const auto& buses = tabs->gBusData;
  if (!_busViews) _busViews.emplace();
  auto& views = *_busViews;
  // Example: five views for three buses means the last two are removed from the diagram and
  // dropped.
  while (views.size() > buses.size()) {
    views.back()->removeFromSuperview();
    views.pop_back();
  }
  while (views.size() < buses.size()) {
    auto bus = makeBusView(std::nullopt);
    views.push_back(bus);
    _scrollView->addSubview(bus);
  }
  // With no stop points, busStops is given a count of zero.
  const auto& points = _stationPoint ? *_stationPoint : std::vector<platform::Point>{};
  for (size_t i = 0; i < buses.size(); ++i) {
    const auto& bus = buses[i];
    // A bus that cannot be placed on these stops keeps its view where it was.
    auto stops = busStops(bus, points.size());
    if (!stops) continue;
    const platform::Point p2 = points[stops->second];
    // The bus is placed between the stop it passed and the next one, at its leftDistance rate (0
    // when missing), and the next stop is drawn as coming.
    const auto at = getPointBetweenTwoPoint_pt2_rate(points[stops->first], p2, bus.leftDistance.value_or(0.0));
    placeBusView(*views[i], at, bus.busCode);
    drawComing(ctx, p2);
  }
}

std::shared_ptr<ImageView> LineTableViewCtrl::touchedStop() const {
  // The index is checked against the current layout's stops.
  if (!_stationViews || _staIndex < 0 || _staIndex >= static_cast<int64_t>(_stationViews->size())) return nullptr;
  return (*_stationViews)[static_cast<size_t>(_staIndex)];
}

void LineTableViewCtrl::touchesBegan_withEvent(const TouchSet& touches, const Event* event) {
  // The event's full touch set is used when it has one.
  const TouchSet& all = event && !event->allTouches.empty() ? event->allTouches : touches;
  if (all.empty() || !_scrollView || !_onOffView) return;
  // Holds this object alive until the handler returns.
  auto keep = weak_from_this().lock();
  // Where the finger is in the diagram's content, whichever view it touched.
  const platform::Point p = all.front().locationInView(_scrollView.get());

  // Every touch closes the pop-up; a touch on it marks only while it was shown.
  const bool popUpShown = _onOffView->superview() != nullptr;
  _onOffView->removeFromSuperview();
  const Rect pop = _onOffView->frame();
  if (popUpShown && pop.contains(p)) {
    // Example: for a pop-up at x 200 with width 100, a tap at x 260 is past 250, so it marks
    // alighting.
    if (p.x > pop.x() + pop.width() / 2)
      offButtonDown(this);
    else
      onButtonDown(this);
  }
  if (!_stationViews) return;
  // The first stop whose frame holds the point wins, and the pop-up opens 50 points above it.
  for (size_t i = 0; i < _stationViews->size(); ++i) {
    const Rect stop = (*_stationViews)[i]->frame();
    if (!stop.contains(p)) continue;
    _staIndex = static_cast<int64_t>(i);
    platform::Console::print("_staIndex = " + std::to_string(i));
    _onOffView->setFrame({stop.x(), stop.y() - 50, 100, 50});
    _scrollView->addSubview(_onOffView);
    _scrollView->bringSubviewToFront(_onOffView);
    break;
  }
}

void LineTableViewCtrl::onButtonDown(Object*) {
  auto stop = touchedStop();
  if (!stop) return;  // no stop of this layout to mark
  _onImgView->setFrame(stop->frame());
  _onStationIdx = _staIndex;
  // When both marks name one stop, the boarding image is drawn on top.
  if (_onStationIdx == _offStationIdx) _scrollView->bringSubviewToFront(_onImgView);
  _onOffView->removeFromSuperview();
  // The container keeps the mark for the bus list.
  if (auto tabs = container()) tabs->_onIndex = _onStationIdx;
  showHint();
}

void LineTableViewCtrl::offButtonDown(Object*) {
  if (_onStationIdx < 0) {
    alert("还没有设置上车站点！");
    return;
  }
  // Alighting at the boarding stop itself is allowed. Example: with boarding at 4, a tap on stop 2
  // is refused.
  if (_onStationIdx > _staIndex) {
    alert("下车站点不能早于上车站点！");
    return;
  }
  auto stop = touchedStop();
  if (!stop) return;
  _offStationIdx = _staIndex;
  _offImgView->setFrame(stop->frame());
  _onOffView->removeFromSuperview();
  if (auto tabs = container()) tabs->_offIndex = _offStationIdx;
  showHint();
}

void LineTableViewCtrl::alert(const std::string& message) {
  std::make_shared<AlertView>("提示", message, this, std::optional<std::string>("确定"))->show();
  // The alert also closes the pop-up.
  _onOffView->removeFromSuperview();
}

void LineTableViewCtrl::showHint() {
  if (!_waitHUD) return;
  view()->addSubview(_waitHUD);
  // Two seconds on the run loop's clock from this showing.
  _waitHUD->show(true);
  _waitHUD->hide_afterDelay(true, kHintSeconds);
}

}  // namespace lines
