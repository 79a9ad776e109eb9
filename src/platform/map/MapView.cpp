#include "platform/map/MapView.h"

#include <algorithm>
#include <cmath>

namespace platform::map {

namespace {
// Points per degree of longitude at a zoom level (256-point world at zoom 0).
double pointsPerDegree(double zoom) { return 256.0 * std::pow(2.0, zoom) / 360.0; }
}  // namespace

MapView::MapView(const platform::Rect& frame) : View(frame) {
  setBackgroundColor(platform::Color::rgb255(233, 229, 220));
  setClipsToBounds(true);
  addLongPressRecognizer();
}

void MapView::setCenterCoordinate_animated(Coordinate2D c, bool) {
  center_ = c;
  layoutSubviews();
}

void MapView::setZoomLevel(double z) {
  zoom_ = std::clamp(z, 3.0, 19.0);
  layoutSubviews();
}

platform::Point MapView::convertCoordinateToPoint(Coordinate2D c) const {
  const double k = pointsPerDegree(zoom_);
  // Latitude degrees shrink with the cosine of the latitude on a flat map.
  const double ky = k / std::max(0.2, std::cos(center_.latitude * M_PI / 180));
  return {frame().width() / 2 + (c.longitude - center_.longitude) * k,
          frame().height() / 2 - (c.latitude - center_.latitude) * ky};
}

Coordinate2D MapView::convertPointToCoordinate(platform::Point p) const {
  const double k = pointsPerDegree(zoom_);
  const double ky = k / std::max(0.2, std::cos(center_.latitude * M_PI / 180));
  return {center_.latitude - (p.y - frame().height() / 2) / ky, center_.longitude + (p.x - frame().width() / 2) / k};
}

void MapView::place(AnnotationView& v) const {
  if (!v.annotation()) return;
  const platform::Point p = convertCoordinateToPoint(v.annotation()->coordinate);
  const platform::Size s = v.frame().size;
  v.setFrame({p.x + v.centerOffset().x - s.width / 2, p.y + v.centerOffset().y - s.height / 2, s.width, s.height});
}

void MapView::addAnnotation(const std::shared_ptr<PointAnnotation>& a) {
  if (!a || views_.count(a.get())) return;
  auto keep = weak_from_this().lock();
  annotations_.push_back(a);
  std::shared_ptr<AnnotationView> v;
  if (auto d = delegate_.lock()) v = d->mapView_viewForAnnotation(*this, a);
  if (!v) v = std::make_shared<PinAnnotationView>(a, "");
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
  annotations_.erase(std::remove(annotations_.begin(), annotations_.end(), a), annotations_.end());
  auto it = views_.find(a.get());
  if (it == views_.end()) return;
  auto v = it->second;
  views_.erase(it);
  v->removeFromSuperview();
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
  v->prepareForReuse();
  return v;
}

void MapView::layoutSubviews() {
  for (auto& [a, v] : views_) place(*v);
}

void MapView::drawContent(platform::GraphicsContext& ctx) {
  // A faint grid of streets, so that a snapshot shows a map.
  ctx.setStrokeColor(platform::Color::whiteColor());
  ctx.setLineWidth(3);
  for (double x = 20; x < frame().width(); x += 80) {
    ctx.beginPath();
    ctx.moveToPoint(x, 0);
    ctx.addLineToPoint(x, frame().height());
    ctx.strokePath();
  }
  for (double y = 30; y < frame().height(); y += 90) {
    ctx.beginPath();
    ctx.moveToPoint(0, y);
    ctx.addLineToPoint(frame().width(), y);
    ctx.strokePath();
  }
  drawUserLocation(ctx);
}

}  // namespace platform::map
