#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "data/records/BusBean.h"
#include "data/records/LineBean.h"
#include "lines/CustomScrollerView.h"
#include "platform/graphics/Layer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"

namespace lines {

// What the two stop diagrams share, the line diagram tab of the line detail
// container and the ride diagram of one chosen bus: the stops of one line
// direction laid out as a serpentine chain of five stops a row in a vertically
// scrolling area, a red link through them on a drawing layer beneath every
// view, a stop image, a slanted name, a start and an end image at each stop,
// boarding and alighting marks, and buses placed between the two stops they
// travel between with the stop they are heading to ringed on the layer.
//
// Each screen derives from it, builds the area with buildDiagram in its
// viewDidLoad, and draws on each display of the layer (drawLayer_inContext:
// PaintGraph, then PaintBuses). Main thread only; owned like any screen.
class DiagramViewCtrl : public platform::ui::ViewController,
                        public platform::LayerDelegate,
                        public platform::ui::ScrollViewDelegate {
 public:
  // The line direction drawn, `stations` in travel order.
  std::optional<data::LineBean> _busLine;

  std::shared_ptr<platform::Image> _begionIcon, _endIcon, _busIcon, _onIcon, _offIcon;
  std::shared_ptr<platform::Image> _stationIcon, _comingIcon;

  // Column pitch (also the margin) and row pitch, in points.
  int64_t _colWidth = 0;
  int64_t _rowHeight = 0;
  // The marked boarding and alighting stops (indices into `stations`), -1 for none.
  int64_t _onStationIdx = -1;
  int64_t _offStationIdx = -1;

  std::shared_ptr<platform::Layer> _drawLayer;
  std::shared_ptr<CustomScrollerView> _scrollView;
  // The centre of each stop in the area's content coordinates, in stop order.
  std::optional<std::vector<platform::Point>> _stationPoint;
  // The next draw lays the stops out again.
  bool _bFirst = true;
  std::shared_ptr<platform::ui::ImageView> _onImgView, _offImgView;
  // The stop images of the current layout, in stop order.
  std::optional<std::vector<std::shared_ptr<platform::ui::ImageView>>> _stationViews;

  // Scale of every stop, start, end, bus and heading-to image.
  static constexpr double _ratio = 0.8;

  // Loads the diagram images from the bundle.
  virtual void InitImage();
  // The centre of each of `n` stops, five a row, and the area's content size.
  std::vector<platform::Point> getStationPoints(int64_t n);
  // The layer's drawing: the stop chain, then the buses.
  void drawLayer_inContext(platform::Layer& layer, platform::GraphicsContext& ctx) override;
  virtual void PaintGraph(platform::GraphicsContext& ctx) = 0;
  virtual void PaintBuses(platform::GraphicsContext& ctx) = 0;
  // The red link through `_stationPoint`, one segment from each stop to the next.
  void PaintLinks(platform::GraphicsContext& ctx);
  // The stop images (into `_stationViews`), the names and the start and end
  // images of `_stationPoint`, added to the area.
  void PaintNodes(platform::GraphicsContext& ctx);
  // The place at `rate` (0..1) of the way from p1 to p2: straight down from
  // p1 when the two lie on different rows, else along the row; (0, 0) for
  // two equal points.
  static platform::Point getPointBetweenTwoPoint_pt2_rate(platform::Point p1, platform::Point p2, double rate);

 protected:
  DiagramViewCtrl() = default;

  // Makes the scrolling area at `top` down to the foot of the screen's view
  // with the drawing layer inside it (five view heights tall), the column and
  // row pitch from the view's width, the stops' points and the two marks out
  // of sight. Call once from viewDidLoad, after InitImage.
  void buildDiagram(double top);
  // The first draw of a layout: every view of the area removed, the stops'
  // points laid out anew and their views made (PaintNodes). The screen puts
  // its marks and buses back itself.
  void layOutStops(platform::GraphicsContext& ctx);
  // The pair of stop indices (passed, next) that a bus travels between on a
  // line of `n` stops, by its own direction; none when it cannot be placed.
  static std::optional<std::pair<size_t, size_t>> busStops(const data::BusBean& bus, size_t n);
  // A new bus view: the bus image with a label for its number, out of sight.
  std::shared_ptr<platform::ui::ImageView> makeBusView(const std::optional<int64_t>& busCode) const;
  // Puts a bus view's bottom centre on `at` and shows the bus's number.
  void placeBusView(platform::ui::ImageView& view, platform::Point at, const std::optional<int64_t>& busCode) const;
  // Rings the stop at `p` on the layer: a bus is heading to it.
  void drawComing(platform::GraphicsContext& ctx, platform::Point p) const;
  // Where a mark rests while it marks no stop: above the area's top left.
  static platform::Rect outOfSight(const std::shared_ptr<platform::Image>& image);
  size_t stopCount() const { return _busLine ? _busLine->stations.size() : 0; }
};

}  // namespace lines
