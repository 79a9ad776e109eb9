#include "platform/map/AnnotationView.h"

namespace platform::map {

AnnotationView::AnnotationView(std::shared_ptr<PointAnnotation> annotation, std::string reuseIdentifier)
    : annotation_(std::move(annotation)), reuseIdentifier_(std::move(reuseIdentifier)) {}

void AnnotationView::setImage(std::shared_ptr<platform::Image> image) {
  image_ = std::move(image);
  const platform::Point c = center();
  const platform::Size s = image_ ? image_->size() : platform::Size{};
  setFrame({c.x - s.width / 2, c.y - s.height / 2, s.width, s.height});
  setNeedsDisplay();
}

void AnnotationView::touchesEnded_withEvent(const platform::ui::TouchSet&, const platform::ui::Event*) {
  if (canShowCallout_ && annotation_ && annotation_->title) calloutShown_ = !calloutShown_;
}

void AnnotationView::drawContent(platform::GraphicsContext& ctx) {
  if (image_) ctx.drawImage(*image_, {0, 0, frame().width(), frame().height()});
}

std::string AnnotationView::outlineText() const {
  std::string text = annotation_ && annotation_->title ? *annotation_->title : std::string();
  return calloutShown_ ? "callout: " + text : text;
}

PinAnnotationView::PinAnnotationView(std::shared_ptr<PointAnnotation> annotation, std::string reuseIdentifier)
    : AnnotationView(std::move(annotation), std::move(reuseIdentifier)) {
  setFrame({0, 0, 16, 32});
  // The pin's point, at its bottom, marks the place.
  setCenterOffset({0, -16});
  setCanShowCallout(true);
}

void PinAnnotationView::drawContent(platform::GraphicsContext& ctx) {
  const platform::Color head = pinColor == PinColor::Red     ? platform::Color::rgb255(220, 40, 40)
                               : pinColor == PinColor::Green ? platform::Color::rgb255(40, 170, 70)
                                                             : platform::Color::rgb255(140, 60, 200);
  ctx.setStrokeColor(platform::Color::darkGrayColor());
  ctx.setLineWidth(2);
  ctx.beginPath();
  ctx.moveToPoint(8, 12);
  ctx.addLineToPoint(8, 32);
  ctx.strokePath();
  ctx.setFillColor(head);
  ctx.fillEllipseInRect({1, 0, 14, 14});
}

}  // namespace platform::map
