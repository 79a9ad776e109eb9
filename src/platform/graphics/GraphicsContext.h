#pragma once

#include <memory>
#include <string>

#include <cairo.h>

#include "platform/core/Handle.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"

namespace platform {

// The drawing context handed to layer delegates and views: a path, a line
// width, stroke and fill colours, images and text, in points. Wraps a cairo
// context (holding its own reference). Main thread; lives for one drawing.
class GraphicsContext {
 public:
  explicit GraphicsContext(cairo_t* cr);
  GraphicsContext(const GraphicsContext&) = delete;
  GraphicsContext& operator=(const GraphicsContext&) = delete;

  void saveGState();
  void restoreGState();
  void translate(double dx, double dy);
  void rotate(double radians);
  void clipToRect(const Rect& r);

  void setLineWidth(double w);
  void setStrokeColor(const Color& c);
  void setFillColor(const Color& c);

  void beginPath();
  void moveToPoint(double x, double y);
  void addLineToPoint(double x, double y);
  void addRect(const Rect& r);
  void addEllipseInRect(const Rect& r);
  void closePath();
  // Strokes / fills the current path and clears it.
  void strokePath();
  void fillPath();

  void fillRect(const Rect& r);
  void strokeRect(const Rect& r);
  void fillEllipseInRect(const Rect& r);
  // Paints with `alpha` (0..1) applied to the image.
  void drawImage(const Image& image, const Rect& r, double alpha = 1);
  void drawText(const std::string& text, const Rect& r, const TextStyle& style);
  // Draws a single line of text with its top-left at `p`.
  void drawTextAtPoint(const std::string& text, Point p, const Font& font, const Color& color);

  cairo_t* cairo() const { return cr_.get(); }

 private:
  void setSource(const Color& c);
  Handle<cairo_t, cairo_destroy> cr_;
  Color stroke_ = Color::blackColor();
  Color fill_ = Color::blackColor();
};

// An offscreen bitmap of a size in points at a scale (2 for the phone's
// screen), with a context to draw on it; becomes an Image. Main thread.
class Bitmap {
 public:
  Bitmap(Size points, double scale);
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  GraphicsContext& context() { return *context_; }
  // The picture so far (a copy; the bitmap can go on drawing).
  std::shared_ptr<Image> image() const;

 private:
  // Declared before the context, which draws on it and so goes first.
  Handle<cairo_surface_t, cairo_surface_destroy> surface_;
  std::unique_ptr<GraphicsContext> context_;
  double scale_;
};

}  // namespace platform
