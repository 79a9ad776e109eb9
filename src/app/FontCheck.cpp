/*
 * Lays out a Chinese sample text in the app's 17-point system font on a 1×1 image surface and
 * answers a hint when Pango reports any unknown glyph, else an empty string; the Handle wrappers
 * free the surface, context, layout and font description on return.
 */
#include "app/FontCheck.h"

#include <pango/pangocairo.h>

#include <memory>

#include "platform/core/Handle.h"
#include "platform/graphics/Font.h"

namespace app {

std::string missingFontMessage() {
  using platform::Handle;
  Handle<cairo_surface_t, cairo_surface_destroy> surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
  Handle<cairo_t, cairo_destroy> cr(cairo_create(surface.get()));
  Handle<PangoLayout, g_object_unref> layout(pango_cairo_create_layout(cr.get()));
  Handle<PangoFontDescription, pango_font_description_free> font(
      pango_font_description_from_string(platform::Font::systemFontOfSize(17).pangoDescription().c_str()));
  pango_layout_set_font_description(layout.get(), font.get());
  // A text the app shows before any city is chosen: 选择城市 ("choose a city").
  pango_layout_set_text(layout.get(), "选择城市", -1);
  if (pango_layout_get_unknown_glyphs_count(layout.get()) == 0) return {};
  return "busrider: no font for Chinese text (install fonts-noto-cjk); texts show as boxes";
}

}  // namespace app
