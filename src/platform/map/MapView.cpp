/*
 * Lays out and draws the tile-less map. Coordinates become points by a linear scale around the
 * centre. Each annotation gets one view, from the delegate or a default pin, and that view is
 * repositioned on every layout. Removed views with a reuse identifier wait in a per-identifier
 * pool. Overlays get their drawing view once, when they are added. Drawing paints the base-map
 * dots, then the overlays in order, then the rider's position.
 */
#include "platform/map/MapView.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Renderer.h"

namespace platform::map {

namespace {
// Points per degree of longitude at a zoom level (256-point world at zoom 0).
double pointsPerDegree(double zoom) { return 256.0 * std::pow(2.0, zoom) / 360.0; }
}  // namespace

MapView::MapView(const platform::Rect& frame) : View(frame) {
  setBackgroundColor(platform::Color::rgb255(236, 233, 226));
  // Pins placed beyond the frame are clipped instead of showing outside the map.
  setClipsToBounds(true);
  addLongPressRecognizer();
}

void MapView::setCenterCoordinate_animated(Coordinate2D c, bool) {
  center_ = c;
  layoutSubviews();
}

void MapView::setZoomLevel(double z) {
  // The zoom is held between 3 and 19, and each step doubles the scale.
  zoom_ = std::clamp(z, 3.0, 19.0);
  layoutSubviews();
}

platform::Point MapView::convertCoordinateToPoint(Coordinate2D c) const {
  // At zoom 14, k is 256 * 16384 / 360, about 11650 points per degree of longitude.
  const double k = pointsPerDegree(zoom_);
  // Latitude degrees shrink with the cosine of the latitude on a flat map.
  const double ky = k / std::max(0.2, std::cos(center_.latitude * M_PI / 180));
  // The centre lands in the middle of the frame; y grows downward, so points further north get a
  // smaller y.
  return {frame().width() / 2 + (c.longitude - center_.longitude) * k,
          frame().height() / 2 - (c.latitude - center_.latitude) * ky};
}

Coordinate2D MapView::convertPointToCoordinate(platform::Point p) const {
  const double k = pointsPerDegree(zoom_);
  // Mirrors convertCoordinateToPoint exactly, including the 0.2 floor on the cosine that keeps the
  // scale finite near the poles.
  const double ky = k / std::max(0.2, std::cos(center_.latitude * M_PI / 180));
  return {center_.latitude - (p.y - frame().height() / 2) / ky, center_.longitude + (p.x - frame().width() / 2) / k};
}

void MapView::place(AnnotationView& v) const {
  if (!v.annotation()) return;
  const platform::Point p = convertCoordinateToPoint(v.annotation()->coordinate);
  const platform::Size s = v.frame().size;
  // Centres the view on the point and then shifts it by its centre offset, keeping its size.
  v.setFrame({p.x + v.centerOffset().x - s.width / 2, p.y + v.centerOffset().y - s.height / 2, s.width, s.height});
}

void MapView::addAnnotation(const std::shared_ptr<PointAnnotation>& a) {
  // A null annotation, or one already shown, is ignored, so each annotation has one view.
  if (!a || views_.count(a.get())) return;
  // Keeps the map alive while the delegate builds the view.
  auto keep = weak_from_this().lock();
  annotations_.push_back(a);
  std::shared_ptr<AnnotationView> v;
  if (auto d = delegate_.lock()) v = d->mapView_viewForAnnotation(*this, a);
  if (!v) v = std::make_shared<PinAnnotationView>(a, "");
  // The annotation is set even on a view the delegate built.
  v->setAnnotation(a);
  views_[a.get()] = v;
  place(*v);
  addSubview(v);
}

void MapView::addAnnotations(const std::vector<std::shared_ptr<PointAnnotation>>& list) {
  for (auto& a : list) addAnnotation(a);
}

void MapView::removeAnnotation(const std::shared_ptr<PointAnnotation>& a) {
  if (!a) return;
  // The list entry goes even when the annotation has no view.
  annotations_.erase(std::remove(annotations_.begin(), annotations_.end(), a), annotations_.end());
  auto it = views_.find(a.get());
  if (it == views_.end()) return;
  auto v = it->second;
  views_.erase(it);
  v->removeFromSuperview();
  // Views without a reuse identifier are dropped; the others wait in the pool.
  if (!v->reuseIdentifier().empty()) pool_[v->reuseIdentifier()].push_back(v);
}

void MapView::removeAnnotations(const std::vector<std::shared_ptr<PointAnnotation>>& list) {
  auto copy = list;  // the list may be annotations() itself
  for (auto& a : copy) removeAnnotation(a);
}

std::shared_ptr<AnnotationView> MapView::viewForAnnotation(const PointAnnotation* a) const {
  auto it = views_.find(a);
  return it == views_.end() ? nullptr : it->second;
}

std::shared_ptr<AnnotationView> MapView::dequeueReusableAnnotationViewWithIdentifier(const std::string& identifier) {
  auto it = pool_.find(identifier);
  if (it == pool_.end() || it->second.empty()) return nullptr;
  auto v = it->second.back();
  it->second.pop_back();
  // The last view pooled comes out first, and it is reset before it is handed out.
  v->prepareForReuse();
  return v;
}

void MapView::addOverlay(const std::shared_ptr<Overlay>& overlay) {
  if (!overlay || overlayViews_.count(overlay.get())) return;
  auto keep = weak_from_this().lock();
  overlays_.push_back(overlay);
  std::shared_ptr<OverlayView> v;
  if (auto d = delegate_.lock()) v = d->mapView_viewForOverlay(*this, overlay);
  // A null view from the delegate is still recorded: the overlay is kept but never drawn.
  overlayViews_[overlay.get()] = v;
}

void MapView::removeOverlay(const std::shared_ptr<Overlay>& overlay) {
  if (!overlay) return;
  overlays_.erase(std::remove(overlays_.begin(), overlays_.end(), overlay), overlays_.end());
  overlayViews_.erase(overlay.get());
}

std::shared_ptr<OverlayView> MapView::viewForOverlay(const Overlay* overlay) const {
  auto it = overlayViews_.find(overlay);
  return it == overlayViews_.end() ? nullptr : it->second;
}

void MapView::viewWillAppear() { active_ = true; }

void MapView::viewWillDisappear() { active_ = false; }

bool MapView::writePNG(const std::filesystem::path& path, double scale) {
  return platform::ui::Renderer::writePNG(*this, path, scale);
}

void MapView::layoutSubviews() {
  // Runs after every centre or zoom change, so the pins follow the projection.
  for (auto& [a, v] : views_) place(*v);
}

void MapView::drawContent(platform::GraphicsContext& ctx) {
  // Each place of the base map is a faint dot; what lies off the map is skipped.
  ctx.setFillColor(platform::Color::rgba(0.35, 0.38, 0.45, 0.35));
  // Widened by 4 points so that 3-point dots straddling the edge are still drawn.
  const platform::Rect visible = bounds().insetBy(-4, -4);
  for (const Coordinate2D& c : baseMap_) {
    const platform::Point p = convertCoordinateToPoint(c);
    if (!visible.contains(p)) continue;
    ctx.fillEllipseInRect({p.x - 1.5, p.y - 1.5, 3, 3});
  }
  for (const auto& overlay : overlays_)
    if (auto v = viewForOverlay(overlay.get())) v->drawOverlay(ctx, *this, *overlay);
  drawUserLocation(ctx);
}

void MapView::touchesEnded_withEvent(const platform::ui::TouchSet&, const platform::ui::Event*) {
  // Any touch that ends on the map itself hides every callout.
  for (auto& [a, v] : views_) v->setCalloutShown(false);
}

}  // namespace platform::map
