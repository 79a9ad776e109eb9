/*
 * Draws a bus line as a snaking diagram in a scroll view: five stops to a row, rows running
 * alternately right and left, links painted into a layer behind the stop marks and slanted names,
 * which are added as views, and buses shown as numbered icons between the two stops they travel.
 * buildDiagram sizes the grid from the view width and lays out the points, using the images
 * InitImage loads; layOutStops rebuilds the stop views from fresh points.
 */
#include "lines/diagram/DiagramViewCtrl.h"

#include <string>

#include "platform/graphics/Bundle.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

namespace lines {

using platform::Point;
using platform::Rect;
using platform::Size;
using namespace platform::ui;

namespace {

// A bundle image read from the file the bundle finds for it.
std::shared_ptr<platform::Image> bundleImage(const std::string& name) {
  auto path = platform::Bundle::pathForResource(name, "png");
  return path ? platform::Image::fromFile(*path) : nullptr;
}

Size sizeOf(const std::shared_ptr<platform::Image>& image) { return image ? image->size() : Size{}; }

}  // namespace

// An image missing from the bundle stays null and lays out at zero size.
void DiagramViewCtrl::InitImage() {
  _begionIcon = bundleImage("sketch_start");
  _endIcon = bundleImage("sketch_finish");
  _busIcon = bundleImage("sketch_busicon");
  _onIcon = bundleImage("stationlist_on");
  _offIcon = bundleImage("stationlist_off");
  _stationIcon = bundleImage("staitonlist_station_noline");
  _comingIcon = bundleImage("staitonlist_station_coming_solid");
}

void DiagramViewCtrl::buildDiagram(double top) {
  auto root = view();
  const double W = root->bounds().width(), H = root->bounds().height();
  _scrollView = std::make_shared<CustomScrollerView>(Rect(0, top, W, H - top));
  _scrollView->setDelegate(this);
  _scrollView->setShowsHorizontalScrollIndicator(false);
  _scrollView->setShowsVerticalScrollIndicator(true);

  // Whole-point grid six columns wide, rows 1.5 columns tall: a 375-point view gives columns of 62
  // and rows of 93.
  _colWidth = static_cast<int64_t>(W) / 6;
  _rowHeight = _colWidth * 3 / 2;

  // The layer lies beneath every view later added to the area.
  _drawLayer = std::make_shared<platform::Layer>(Rect(0, 0, W, H * 5.0));
  _drawLayer->setBackgroundColor(platform::Color::whiteColor());
  _drawLayer->setDelegate(this);
  _scrollView->layer()->addSublayer(_drawLayer);
  root->addSubview(_scrollView);

  _stationPoint = getStationPoints(static_cast<int64_t>(stopCount()));
  _bFirst = true;
  _onImgView = std::make_shared<ImageView>(_onIcon);
  _onImgView->setFrame(outOfSight(_onIcon));
  _offImgView = std::make_shared<ImageView>(_offIcon);
  _offImgView->setFrame(outOfSight(_offIcon));
}

// A 20×30 image gets (-30, -40, 20, 30), whose far corner stays 10 points short of the origin.
Rect DiagramViewCtrl::outOfSight(const std::shared_ptr<platform::Image>& image) {
  const Size s = sizeOf(image);
  return {-10 - s.width, -10 - s.height, s.width, s.height};
}

// Snakes n stops over five columns starting one column in: even rows run rightward, odd rows
// leftward, each row rh lower; n of zero or less gives no points.
std::vector<Point> DiagramViewCtrl::getStationPoints(int64_t n) {
  const int64_t cw = _colWidth, rh = _rowHeight;
  const double W = view()->bounds().width();
  std::vector<Point> points;
  if (n > 0) points.reserve(static_cast<size_t>(n));
  const int64_t rows = n > 0 ? n / 5 : 0, rest = n > 0 ? n % 5 : 0;
  for (int64_t r = 0; r < rows; ++r)
    for (int64_t c = 0; c < 5; ++c) {
      // With cw 62 and rh 93, row 0 column 2 is (186, 62); row 1 starts at (310, 155) and ends at
      // x 62.
      const int64_t x = r % 2 == 0 ? cw + c * cw : 5 * cw - c * cw;
      points.push_back({static_cast<double>(x), static_cast<double>(cw + r * rh)});
    }
  // A last odd row starts at the right margin, not under the fifth column.
  for (int64_t c = 0; c < rest; ++c) {
    // For W 375 and cw 62 a leftward last row starts at 313, not 310.
    const double x = rows % 2 == 0 ? static_cast<double>(cw + c * cw) : (W - static_cast<double>(cw)) - c * cw;
    points.push_back({x, static_cast<double>(cw + rows * rh)});
  }
  // Content ends one column below the last row; with no stops it is two columns tall.
  const double lastY = points.empty() ? static_cast<double>(cw) : points.back().y;
  if (_scrollView) _scrollView->setContentSize({W, lastY + cw});
  return points;
}

void DiagramViewCtrl::drawLayer_inContext(platform::Layer&, platform::GraphicsContext& ctx) {
  PaintGraph(ctx);
  PaintBuses(ctx);
}

// Each point after the first ends a segment and starts the next, so the links stroke as one red
// path; fewer than two points draw nothing.
void DiagramViewCtrl::PaintLinks(platform::GraphicsContext& ctx) {
  if (!_stationPoint || _stationPoint->size() < 2) return;
  ctx.setLineWidth(2.0);
  ctx.setStrokeColor(platform::Color::redColor());
  ctx.beginPath();
  const auto& pts = *_stationPoint;
  for (size_t i = 0; i < pts.size(); ++i) {
    if (i > 0) ctx.addLineToPoint(pts[i].x, pts[i].y);
    ctx.moveToPoint(pts[i].x, pts[i].y);
  }
  ctx.strokePath();
}

// Needs buildDiagram first, as _scrollView is used unchecked; every subview of the scroll area is
// removed.
void DiagramViewCtrl::layOutStops(platform::GraphicsContext& ctx) {
  _stationPoint = getStationPoints(static_cast<int64_t>(stopCount()));
  // Iterates a copy, since each removal changes the scroll view's own list.
  for (auto& sub : std::vector<std::shared_ptr<View>>(_scrollView->subviews())) sub->removeFromSuperview();
  _stationViews.emplace();
  PaintNodes(ctx);
}

void DiagramViewCtrl::PaintNodes(platform::GraphicsContext&) {
  if (!_stationPoint || !_scrollView) return;
  // Without layOutStops, new stop views are appended to any list already held.
  if (!_stationViews) _stationViews.emplace();
  const auto& pts = *_stationPoint;
  const int64_t cw = _colWidth;
  const Size stop = sizeOf(_stationIcon), start = sizeOf(_begionIcon), end = sizeOf(_endIcon);
  for (size_t i = 0; i < pts.size(); ++i) {
    const Point p = pts[i];
    auto stopView = std::make_shared<ImageView>(_stationIcon);
    stopView->setFrame(
        {p.x - stop.width * _ratio / 2, p.y - stop.height * _ratio / 2, stop.width * _ratio, stop.height * _ratio});
    _stationViews->push_back(stopView);
    _scrollView->addSubview(stopView);
    if (i == 0) {
      // The start image stands on the first stop.
      auto startView = std::make_shared<ImageView>(_begionIcon);
      // The start image's bottom edge rests on the point, above the stop mark's centre.
      startView->setFrame(
          {p.x - start.width * _ratio / 2, p.y - start.height * _ratio, start.width * _ratio, start.height * _ratio});
      _scrollView->addSubview(startView);
    }
    // Names are two thirds of a column tall and end at the point: cw 62 gives 41-point labels in a
    // 12-point font.
    const int64_t labelHeight = (2 * cw) / 3;
    auto name = std::make_shared<Label>(
        Rect(p.x, p.y - static_cast<double>(labelHeight), static_cast<double>(cw), static_cast<double>(labelHeight)));
    name->setBackgroundColor(platform::Color::clearColor());
    name->setFont(platform::Font::fontWithName("Helvetica", static_cast<double>(cw / 5)));
    name->setTextColor(platform::Color::blackColor());
    name->setLineBreakMode(platform::LineBreakMode::WordWrapping);
    // Every name in the one size: a long one ends its second line with "…".
    name->setNumberOfLines(2);
    name->setText(_busLine && i < _busLine->stations.size() ? _busLine->stations[i].stationName.value_or("") : "");
    // Slanted: the text rises to the right.
    name->setTransform(platform::Transform::makeRotation(-0.3));
    _scrollView->addSubview(name);
  }
  if (!pts.empty()) {
    const Point last = pts.back();
    auto endView = std::make_shared<ImageView>(_endIcon);
    endView->setFrame(
        {last.x - end.width * _ratio / 2, last.y - end.height * _ratio, end.width * _ratio, end.height * _ratio});
    _scrollView->addSubview(endView);
  }
}

// The point a fraction rate of the way from p1 to p2: (62, 62) to (186, 62) at 0.5 gives (124,
// 62); equal points give (0, 0).
Point DiagramViewCtrl::getPointBetweenTwoPoint_pt2_rate(Point p1, Point p2, double rate) {
  // On a slanted link (from one row to the next) the bus moves straight down.
  if (p1.y != p2.y) return {p1.x, p1.y + (p2.y - p1.y) * rate};
  if (p1.x != p2.x) return {p1.x + (p2.x - p1.x) * rate, p1.y};
  return {0, 0};
}

// The stop indices a bus runs between, from its leftStation k among n stops: with sxx 0, k 3 gives
// (2, 3); otherwise they count from the far end, so n 10, k 4 gives (6, 7). A k out of range, the
// last stop going up, or k 1 the other way gives none.
std::optional<std::pair<size_t, size_t>> DiagramViewCtrl::busStops(const data::BusBean& bus, size_t n) {
  if (!bus.leftStation) return std::nullopt;
  const int64_t k = *bus.leftStation, count = static_cast<int64_t>(n);
  if (k < 1 || k > count) return std::nullopt;
  if (bus.sxx && *bus.sxx == 0) {
    if (k == count) return std::nullopt;  // past the last stop
    return std::make_pair(static_cast<size_t>(k - 1), static_cast<size_t>(k));
  }
  if (k == 1) return std::nullopt;
  return std::make_pair(static_cast<size_t>(count - k), static_cast<size_t>(count - k + 1));
}

std::shared_ptr<ImageView> DiagramViewCtrl::makeBusView(const std::optional<int64_t>& busCode) const {
  const Size s = sizeOf(_busIcon);
  auto bus = std::make_shared<ImageView>(_busIcon);
  // Starts out of sight, up and to the left, until placeBusView moves it.
  bus->setFrame({-_ratio * s.width, -_ratio * s.height, _ratio * s.width, _ratio * s.height});
  // The number lies inside the bus picture: a long number takes a smaller
  // font so that all its digits fit the picture's width.
  auto code = std::make_shared<Label>(Rect(0, 12, 32, 12));
  code->setTextAlignment(platform::TextAlignment::Center);
  code->setBackgroundColor(platform::Color::clearColor());
  code->setFont(platform::Font::fontWithName("HelveticaNeue", 10.0));
  code->setAdjustsFontSizeToFitWidth(true);
  code->setMinimumScaleFactor(0.5);
  // Below the smallest font it is cut at both ends rather than ended with an ellipsis.
  code->setLineBreakMode(platform::LineBreakMode::Clipping);
  code->setText(busCode ? std::to_string(*busCode) : "");
  bus->addSubview(code);
  return bus;
}

// Relabels every label in the bus view and stands the bus with its bottom centre on the point.
void DiagramViewCtrl::placeBusView(ImageView& bus, Point at, const std::optional<int64_t>& busCode) const {
  const Size s = sizeOf(_busIcon);
  for (auto& sub : bus.subviews())
    if (auto label = std::dynamic_pointer_cast<Label>(sub)) label->setText(busCode ? std::to_string(*busCode) : "");
  bus.setFrame({at.x - _ratio * s.width / 2, at.y - _ratio * s.height, _ratio * s.width, _ratio * s.height});
}

// Drawn into the context centred on the point; without the image nothing is drawn.
void DiagramViewCtrl::drawComing(platform::GraphicsContext& ctx, Point p) const {
  if (!_comingIcon) return;
  const Size s = sizeOf(_comingIcon);
  ctx.drawImage(*_comingIcon,
                {p.x - s.width * _ratio / 2, p.y - s.height * _ratio / 2, s.width * _ratio, s.height * _ratio});
}

}  // namespace lines
