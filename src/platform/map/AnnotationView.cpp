/*
 * Draws an annotation's body and, after a tap, a callout with its title above it;
 * PinAnnotationView replaces only the body with a drawn pin. The callout flag works across the
 * annotation views that share one superview: showing one callout clears the flag of every sibling
 * and raises this view to the front.
 */
#include "platform/map/AnnotationView.h"

#include <cmath>

namespace platform::map {

AnnotationView::AnnotationView(std::shared_ptr<PointAnnotation> annotation, std::string reuseIdentifier)
    : annotation_(std::move(annotation)), reuseIdentifier_(std::move(reuseIdentifier)) {}

void AnnotationView::setImage(std::shared_ptr<platform::Image> image) {
  image_ = std::move(image);
  // The frame is rebuilt around the old centre, so centre (100, 50) and a 20×30 image give frame
  // (90, 35, 20, 30). Without an image, the frame shrinks to zero size at that centre.
  const platform::Point c = center();
  const platform::Size s = image_ ? image_->size() : platform::Size{};
  setFrame({c.x - s.width / 2, c.y - s.height / 2, s.width, s.height});
  setNeedsDisplay();
}

void AnnotationView::touchesEnded_withEvent(const platform::ui::TouchSet&, const platform::ui::Event*) {
  // A tap toggles the callout only when callouts are allowed and the annotation has a title.
  if (!canShowCallout_ || !annotation_ || !annotation_->title) return;
  setCalloutShown(!calloutShown_);
}

void AnnotationView::setCalloutShown(bool shown) {
  calloutShown_ = shown;
  // Hiding the callout changes no other view.
  if (!shown) return;
  // One callout at a time, in front of the other pins.
  auto parent = superview();
  // Without a superview, only this view's flag changes.
  if (!parent) return;
  for (const auto& sibling : parent->subviews())
    if (auto other = std::dynamic_pointer_cast<AnnotationView>(sibling); other && other.get() != this)
      other->calloutShown_ = false;
  parent->bringSubviewToFront(sharedThis(this));
}

platform::Rect AnnotationView::calloutFrame() const {
  const std::string text = annotation_ && annotation_->title ? *annotation_->title : std::string();
  // The text wraps at 200 points and takes at most two lines, with 6 points of padding on each
  // side. Text of 80×16 gives a 92×28 box, which on a 16-wide pin sits at (−38, −34).
  const platform::Size s = kCalloutFont().sizeOfText(text, kCalloutMaxWidth, 2);
  const double w = std::ceil(s.width) + 2 * kCalloutPadding, h = std::ceil(s.height) + 2 * kCalloutPadding;
  // Centred over the view, its pointer touching the view's top.
  return {frame().width() / 2 - w / 2, -kCalloutPointer - h, w, h};
}

void AnnotationView::drawContent(platform::GraphicsContext& ctx) {
  drawBody(ctx);
  if (calloutShown_) drawCallout(ctx);
}

void AnnotationView::drawBody(platform::GraphicsContext& ctx) {
  if (image_) ctx.drawImage(*image_, {0, 0, frame().width(), frame().height()});
}

void AnnotationView::drawCallout(platform::GraphicsContext& ctx) const {
  // Drawn above the view, outside its bounds (annotation views do not clip).
  const platform::Rect box = calloutFrame();
  ctx.setFillColor(platform::Color::white(1, 0.96));
  ctx.setStrokeColor(platform::Color::white(0.6));
  ctx.setLineWidth(0.5);
  // The same rectangle is filled and then stroked, as two separate paths.
  ctx.beginPath();
  ctx.addRect(box);
  ctx.fillPath();
  ctx.beginPath();
  ctx.addRect(box);
  ctx.strokePath();
  const double mid = frame().width() / 2;
  // The pointer is a triangle 12 points wide, hanging 6 points below the box. It is filled with
  // the box's colour but not stroked, so it blends into the box.
  ctx.beginPath();
  ctx.moveToPoint(mid - kCalloutPointer, box.maxY());
  ctx.addLineToPoint(mid, box.maxY() + kCalloutPointer);
  ctx.addLineToPoint(mid + kCalloutPointer, box.maxY());
  ctx.closePath();
  ctx.fillPath();
  platform::TextStyle style{kCalloutFont(),
                            platform::Color::blackColor(),
                            platform::TextAlignment::Center,
                            2,
                            platform::LineBreakMode::TruncatingTail,
                            true};
  // The title is inset by the padding, centred, and truncated at the tail past two lines.
  ctx.drawText(*annotation_->title, box.insetBy(kCalloutPadding, kCalloutPadding), style);
}

std::string AnnotationView::outlineText() const {
  std::string text = annotation_ && annotation_->title ? *annotation_->title : std::string();
  // The outline marks an open callout by prefixing the title.
  return calloutShown_ ? "callout: " + text : text;
}

PinAnnotationView::PinAnnotationView(std::shared_ptr<PointAnnotation> annotation, std::string reuseIdentifier)
    : AnnotationView(std::move(annotation), std::move(reuseIdentifier)) {
  // A 16×32 pin; the centre offset of −16 lifts it by half its height, so its bottom point lands
  // on the coordinate.
  setFrame({0, 0, 16, 32});
  // The pin's point, at its bottom, marks the place.
  setCenterOffset({0, -16});
  setCanShowCallout(true);
}

void PinAnnotationView::drawBody(platform::GraphicsContext& ctx) {
  // Any colour other than Red or Green draws purple.
  const platform::Color head = pinColor == PinColor::Red     ? platform::Color::rgb255(220, 40, 40)
                               : pinColor == PinColor::Green ? platform::Color::rgb255(40, 170, 70)
                                                             : platform::Color::rgb255(140, 60, 200);
  ctx.setStrokeColor(platform::Color::darkGrayColor());
  ctx.setLineWidth(2);
  ctx.beginPath();
  // The stem runs from inside the head down to the bottom edge. It is drawn before the head, so
  // the head covers its top.
  ctx.moveToPoint(8, 12);
  ctx.addLineToPoint(8, 32);
  ctx.strokePath();
  ctx.setFillColor(head);
  // The head is 14 points across, inset 1 point from each side of the 16-wide view.
  ctx.fillEllipseInRect({1, 0, 14, 14});
}

}  // namespace platform::map
