/*
 * Strokes a polyline overlay: each map point becomes a coordinate and then a point of the map
 * view, and one path joins them in order.
 */
#include "platform/map/OverlayView.h"

#include <cairo.h>

#include "platform/map/MapView.h"

namespace platform::map {

void PolylineView::drawInMap(platform::GraphicsContext& ctx, const MapView& map) const {
  auto line = std::dynamic_pointer_cast<Polyline>(overlay());
  // Draws nothing for a non-polyline overlay, fewer than two points, no stroke colour or a width
  // of zero or less.
  if (!line || line->pointCount() < 2 || !strokeColor || lineWidth <= 0) return;
  // Saving the state keeps the round joins and caps, the colour and the width out of later
  // drawing.
  ctx.saveGState();
  cairo_set_line_join(ctx.cairo(), CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(ctx.cairo(), CAIRO_LINE_CAP_ROUND);
  ctx.setStrokeColor(*strokeColor);
  ctx.setLineWidth(lineWidth);
  ctx.beginPath();
  bool first = true;
  for (const MapPoint& mp : line->points()) {
    const platform::Point p = map.convertCoordinateToPoint(CoordinateForMapPoint(mp));
    if (first)
      ctx.moveToPoint(p.x, p.y);
    else
      ctx.addLineToPoint(p.x, p.y);
    first = false;
  }
  ctx.strokePath();
  ctx.restoreGState();
}

}  // namespace platform::map
