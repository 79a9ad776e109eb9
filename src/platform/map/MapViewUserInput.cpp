/*
 * Adds the map's long-press handling, which reports the pressed coordinate to the delegate, and
 * draws the rider's position dot.
 */
#include "platform/map/MapView.h"
#include "platform/ui/GestureRecognizer.h"

namespace platform::map {

void MapView::addLongPressRecognizer() {
  auto press = std::make_shared<platform::ui::LongPressGestureRecognizer>();
  // A weak handle keeps the target closure from owning the recogniser that stores it.
  std::weak_ptr<platform::ui::GestureRecognizer> weakPress = press;
  press->addTarget([this, weakPress](platform::ui::Object*) {
    // The recogniser lives in this view: `this` is alive while it fires.
    auto recognizer = weakPress.lock();
    // Only the start of a press reports, so one press gives one callback however long it is held.
    if (!recognizer || recognizer->state() != platform::ui::GestureRecognizer::State::Began) return;
    auto keep = weak_from_this().lock();
    auto delegate = delegate_.lock();
    if (!delegate) return;
    delegate->mapview_onLongClick(*this, convertPointToCoordinate(recognizer->locationInView(this)));
  });
  addGestureRecognizer(press);
}

void MapView::drawUserLocation(platform::GraphicsContext& ctx) const {
  // Nothing is drawn while the option is off, before any fix, or for a fix without a position.
  if (!showsUserLocation || !userLocation_ || !userLocation_->coordinate) return;
  const platform::Point p = convertCoordinateToPoint(*userLocation_->coordinate);
  ctx.setFillColor(platform::Color::rgba(0.2, 0.5, 1.0, 0.25));
  // A 32-point translucent halo, then a 16-point white ring, then a 12-point blue dot on top.
  ctx.fillEllipseInRect({p.x - 16, p.y - 16, 32, 32});
  ctx.setFillColor(platform::Color::whiteColor());
  ctx.fillEllipseInRect({p.x - 8, p.y - 8, 16, 16});
  ctx.setFillColor(platform::Color::rgb255(30, 120, 255));
  ctx.fillEllipseInRect({p.x - 6, p.y - 6, 12, 12});
}

}  // namespace platform::map
