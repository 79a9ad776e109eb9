/*
 * Wraps a cairo context for drawing views. State, transforms and clipping go straight to cairo,
 * while stroke and fill colours are kept on the side and become the source only when a path is
 * stroked or filled. The rectangle, ellipse and text helpers clear cairo's current path first, so
 * leftover segments are not painted with them. Bitmap owns an ARGB32 image surface scaled from
 * points to pixels, and image() returns a copy that later drawing does not change.
 */
#include "platform/graphics/GraphicsContext.h"

#include <cairo.h>

#include <cmath>

namespace platform {

// cairo_reference adds a reference that cr_ holds, so the caller keeps its own reference and may
// drop it.
GraphicsContext::GraphicsContext(cairo_t* cr) : cr_(cairo_reference(cr)) {}

void GraphicsContext::saveGState() { cairo_save(cr_.get()); }
void GraphicsContext::restoreGState() { cairo_restore(cr_.get()); }
void GraphicsContext::translate(double dx, double dy) { cairo_translate(cr_.get(), dx, dy); }
void GraphicsContext::rotate(double radians) { cairo_rotate(cr_.get(), radians); }
void GraphicsContext::clipToRect(const Rect& r) {
  cairo_rectangle(cr_.get(), r.x(), r.y(), r.width(), r.height());
  cairo_clip(cr_.get());
}

void GraphicsContext::setLineWidth(double w) { cairo_set_line_width(cr_.get(), w); }
// The colours are only recorded here; strokePath and fillPath set them as the source, so both may
// be set before a path is built.
void GraphicsContext::setStrokeColor(const Color& c) { stroke_ = c; }
void GraphicsContext::setFillColor(const Color& c) { fill_ = c; }
void GraphicsContext::setSource(const Color& c) { cairo_set_source_rgba(cr_.get(), c.red, c.green, c.blue, c.alpha); }

void GraphicsContext::beginPath() { cairo_new_path(cr_.get()); }
void GraphicsContext::moveToPoint(double x, double y) { cairo_move_to(cr_.get(), x, y); }
void GraphicsContext::addLineToPoint(double x, double y) {
  // A line without a start point begins where it is drawn to, as on the phone.
  if (!cairo_has_current_point(cr_.get())) cairo_move_to(cr_.get(), x, y);
  cairo_line_to(cr_.get(), x, y);
}
void GraphicsContext::addRect(const Rect& r) { cairo_rectangle(cr_.get(), r.x(), r.y(), r.width(), r.height()); }
void GraphicsContext::addEllipseInRect(const Rect& r) {
  // An empty rect is skipped, because scaling by zero would make cairo's matrix non-invertible.
  if (r.isEmpty()) return;
  cairo_save(cr_.get());
  cairo_translate(cr_.get(), r.midX(), r.midY());
  cairo_scale(cr_.get(), r.width() / 2, r.height() / 2);
  // The new sub-path keeps cairo_arc from joining the current point to the arc's start with a
  // line.
  cairo_new_sub_path(cr_.get());
  cairo_arc(cr_.get(), 0, 0, 1, 0, 2 * M_PI);
  // The restore undoes the scale for later path points, while the arc already added keeps its
  // elliptical shape.
  cairo_restore(cr_.get());
}
void GraphicsContext::closePath() { cairo_close_path(cr_.get()); }
void GraphicsContext::strokePath() {
  setSource(stroke_);
  cairo_stroke(cr_.get());
}
void GraphicsContext::fillPath() {
  setSource(fill_);
  cairo_fill(cr_.get());
}

void GraphicsContext::fillRect(const Rect& r) {
  // The current path is cleared so segments left from earlier calls are not filled together with
  // the rectangle.
  cairo_new_path(cr_.get());
  addRect(r);
  fillPath();
}
void GraphicsContext::strokeRect(const Rect& r) {
  cairo_new_path(cr_.get());
  addRect(r);
  strokePath();
}
void GraphicsContext::fillEllipseInRect(const Rect& r) {
  cairo_new_path(cr_.get());
  addEllipseInRect(r);
  fillPath();
}

void GraphicsContext::drawImage(const Image& image, const Rect& r, double alpha) {
  if (r.isEmpty()) return;
  // The save and restore undo the translate, the scale and the image source, so later drawing uses
  // the context's own state.
  cairo_save(cr_.get());
  cairo_new_path(cr_.get());
  cairo_translate(cr_.get(), r.x(), r.y());
  // Maps the image's pixels onto r; for example, a 64-pixel-wide image in a 32-point-wide rect is
  // scaled by 0.5.
  cairo_scale(cr_.get(), r.width() / image.pixelWidth(), r.height() / image.pixelHeight());
  cairo_set_source_surface(cr_.get(), image.surface(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr_.get()), CAIRO_FILTER_GOOD);
  cairo_paint_with_alpha(cr_.get(), alpha);
  cairo_restore(cr_.get());
}

void GraphicsContext::drawText(const std::string& text, const Rect& r, const TextStyle& style) {
  cairo_new_path(cr_.get());
  TextLayout::draw(cr_.get(), text, r, style);
}

void GraphicsContext::drawTextAtPoint(const std::string& text, Point p, const Font& font, const Color& color) {
  TextStyle style;
  style.font = font;
  style.color = color;
  style.numberOfLines = 1;
  style.lineBreakMode = LineBreakMode::Clipping;
  style.verticallyCentered = false;
  // The text is measured without wrapping (width 0), then drawn in a rect one point larger than
  // measured in each direction.
  Size s = TextLayout::measure(text, style, 0);
  drawText(text, Rect(p.x, p.y, s.width + 1, s.height + 1), style);
}

// A scale of 0 or less falls back to 1.
Bitmap::Bitmap(Size points, double scale) : scale_(scale > 0 ? scale : 1) {
  // Pixel sizes round up and are at least 1; for example, 10.5 points at scale 2 gives 21 pixels,
  // and 0.2 points at scale 2 gives 1.
  const int w = std::max(1, static_cast<int>(std::ceil(points.width * scale_)));
  const int h = std::max(1, static_cast<int>(std::ceil(points.height * scale_)));
  // Each side is capped at Image::kMaxSide, while the context's scale stays scale_.
  surface_.reset(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::min(w, Image::kMaxSide), std::min(h, Image::kMaxSide)));
  // The context holds its own reference.
  const Handle<cairo_t, cairo_destroy> cr(cairo_create(surface_.get()));
  // Callers draw in points, and this scale turns them into pixels.
  cairo_scale(cr.get(), scale_, scale_);
  context_ = std::make_unique<GraphicsContext>(cr.get());
}

std::shared_ptr<Image> Bitmap::image() const {
  // The flush makes pending drawing reach the pixels before they are copied.
  cairo_surface_flush(surface_.get());
  const int w = cairo_image_surface_get_width(surface_.get()), h = cairo_image_surface_get_height(surface_.get());
  cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  {
    const Handle<cairo_t, cairo_destroy> cr(cairo_create(copy));
    cairo_set_source_surface(cr.get(), surface_.get(), 0, 0);
    // The SOURCE operator replaces the blank copy's pixels, alpha included, instead of blending
    // onto them.
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr.get());
  }
  // The copy is handed to Image with the bitmap's scale.
  return Image::adopt(copy, scale_);
}

}  // namespace platform
