#pragma once

#include <memory>
#include <optional>

#include "platform/graphics/Color.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/map/Overlay.h"
#include "platform/ui/Object.h"

namespace platform::map {

class MapView;

// Draws one overlay on the map: a fill colour, a stroke colour and a line
// width. The map draws its overlays' views under the annotations each time
// it is drawn. Main thread; held by the map view (and by the screen that
// keeps it).
class OverlayView : public platform::ui::Object {
 public:
  explicit OverlayView(std::shared_ptr<Overlay> overlay) : overlay_(std::move(overlay)) {}

  std::shared_ptr<Overlay> overlay() const { return overlay_; }
  std::optional<platform::Color> fillColor;
  std::optional<platform::Color> strokeColor;
  double lineWidth = 0;

  // Draws the overlay into `ctx`, in `map`'s own points.
  virtual void drawInMap(platform::GraphicsContext& ctx, const MapView& map) const = 0;

 private:
  std::shared_ptr<Overlay> overlay_;
};

// Draws a polyline: its segments stroked with the stroke colour and line
// width, with round joins and ends (a polyline has no area to fill).
class PolylineView : public OverlayView {
 public:
  explicit PolylineView(std::shared_ptr<Overlay> overlay) : OverlayView(std::move(overlay)) {}
  void drawInMap(platform::GraphicsContext& ctx, const MapView& map) const override;
};

}  // namespace platform::map
