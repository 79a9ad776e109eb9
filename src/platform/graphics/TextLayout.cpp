#include "platform/graphics/TextLayout.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <memory>

#include "platform/core/Handle.h"

namespace platform {
namespace {

using LayoutPtr = Handle<PangoLayout, g_object_unref>;

// Pango wants valid UTF-8; bad bytes from a server must not reach it.
std::string validUtf8(const std::string& text) {
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return text;
  const Handle<gchar, g_free> fixed(g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())));
  return std::string(fixed.get());
}

// Lays `text` out `width` wide (0: one line of any width). A label of a
// fixed number of lines ends its last line as the break mode says (the
// wrapping modes with "…" at the tail, clipping without); one of
// any number of lines (0) wraps freely and, when it is drawn into a rect of
// `maxHeight`, ends the last line that fits the same way.
LayoutPtr makeLayout(cairo_t* cr, const std::string& text, const TextStyle& style, double width, double maxHeight = 0) {
  LayoutPtr layout(pango_cairo_create_layout(cr));
  Handle<PangoFontDescription, pango_font_description_free> desc(
      pango_font_description_from_string(style.font.pangoDescription().c_str()));
  pango_layout_set_font_description(layout.get(), desc.get());
  const std::string t = validUtf8(text);
  pango_layout_set_text(layout.get(), t.c_str(), static_cast<int>(t.size()));
  switch (style.alignment) {
    case TextAlignment::Left: pango_layout_set_alignment(layout.get(), PANGO_ALIGN_LEFT); break;
    case TextAlignment::Center: pango_layout_set_alignment(layout.get(), PANGO_ALIGN_CENTER); break;
    case TextAlignment::Right: pango_layout_set_alignment(layout.get(), PANGO_ALIGN_RIGHT); break;
  }
  if (width > 0) {
    pango_layout_set_width(layout.get(), static_cast<int>(width * PANGO_SCALE));
    const bool single = style.numberOfLines == 1;
    pango_layout_set_wrap(layout.get(),
                          style.lineBreakMode == LineBreakMode::CharWrapping ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    PangoEllipsizeMode ellipsize = PANGO_ELLIPSIZE_NONE;
    switch (style.lineBreakMode) {
      case LineBreakMode::TruncatingHead: ellipsize = PANGO_ELLIPSIZE_START; break;
      case LineBreakMode::TruncatingMiddle: ellipsize = PANGO_ELLIPSIZE_MIDDLE; break;
      case LineBreakMode::TruncatingTail: ellipsize = PANGO_ELLIPSIZE_END; break;
      default: break;
    }
    if (single && style.lineBreakMode == LineBreakMode::Clipping) {
      // One line that clips: do not wrap at all. A single line in a
      // wrapping mode ends with "…" at its tail, as any last line does.
      pango_layout_set_width(layout.get(), -1);
    } else if (style.numberOfLines > 0) {
      pango_layout_set_ellipsize(layout.get(), ellipsize == PANGO_ELLIPSIZE_NONE ? PANGO_ELLIPSIZE_END : ellipsize);
      pango_layout_set_height(layout.get(), -style.numberOfLines);
    } else if (maxHeight > 0 && ellipsize != PANGO_ELLIPSIZE_NONE) {
      // Pango's default height is one line: without a height of its own an
      // ellipsized layout would never wrap.
      pango_layout_set_ellipsize(layout.get(), ellipsize);
      pango_layout_set_height(layout.get(), static_cast<int>(maxHeight * PANGO_SCALE));
    }
  } else if (style.numberOfLines > 0) {
    pango_layout_set_height(layout.get(), -style.numberOfLines);
  }
  return layout;
}

// A measuring context that needs no target bitmap of its own.
cairo_t* measuringContext() {
  static cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  static cairo_t* cr = cairo_create(surface);
  return cr;
}

}  // namespace

Size TextLayout::measure(const std::string& text, const TextStyle& style, double maxWidth) {
  if (text.empty()) return {0, 0};
  LayoutPtr layout = makeLayout(measuringContext(), text, style, maxWidth);
  int w = 0, h = 0;
  pango_layout_get_pixel_size(layout.get(), &w, &h);
  return {static_cast<double>(w), static_cast<double>(h)};
}

int TextLayout::lineCount(const std::string& text, const TextStyle& style, double width) {
  if (text.empty()) return 0;
  TextStyle wrapping = style;
  wrapping.numberOfLines = 0;
  wrapping.lineBreakMode =
      style.lineBreakMode == LineBreakMode::CharWrapping ? LineBreakMode::CharWrapping : LineBreakMode::WordWrapping;
  LayoutPtr layout = makeLayout(measuringContext(), text, wrapping, width);
  return pango_layout_get_line_count(layout.get());
}

bool TextLayout::truncates(const std::string& text, const Size& box, const TextStyle& style) {
  if (text.empty() || box.width <= 0) return false;
  LayoutPtr layout = makeLayout(measuringContext(), text, style, box.width, box.height);
  return pango_layout_is_ellipsized(layout.get());
}

void TextLayout::draw(cairo_t* cr, const std::string& text, const Rect& rect, const TextStyle& style) {
  if (text.empty() || rect.isEmpty()) return;
  LayoutPtr layout = makeLayout(cr, text, style, rect.width(), rect.height());
  int w = 0, h = 0;
  pango_layout_get_pixel_size(layout.get(), &w, &h);
  double y = rect.y(), x = rect.x();
  if (style.verticallyCentered && h < rect.height()) y += (rect.height() - h) / 2;
  // A line laid out without a width (one clipped line) is aligned here.
  if (pango_layout_get_width(layout.get()) < 0) {
    if (style.alignment == TextAlignment::Center) x += (rect.width() - w) / 2;
    if (style.alignment == TextAlignment::Right) x += rect.width() - w;
  }
  cairo_save(cr);
  cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
  cairo_clip(cr);
  cairo_set_source_rgba(cr, style.color.red, style.color.green, style.color.blue, style.color.alpha);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout.get());
  cairo_restore(cr);
}

}  // namespace platform
