#include "app/FontCheck.h"

#include <pango/pangocairo.h>

#include <memory>

#include "platform/graphics/Font.h"

namespace app {

namespace {
template <class T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
void unrefLayout(PangoLayout* l) { g_object_unref(l); }
}  // namespace

std::string missingFontMessage() {
  std::unique_ptr<cairo_surface_t, Deleter<cairo_surface_t, cairo_surface_destroy>> surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
  std::unique_ptr<cairo_t, Deleter<cairo_t, cairo_destroy>> cr(cairo_create(surface.get()));
  std::unique_ptr<PangoLayout, Deleter<PangoLayout, unrefLayout>> layout(pango_cairo_create_layout(cr.get()));
  std::unique_ptr<PangoFontDescription, Deleter<PangoFontDescription, pango_font_description_free>> font(
      pango_font_description_from_string(platform::Font::systemFontOfSize(17).pangoDescription().c_str()));
  pango_layout_set_font_description(layout.get(), font.get());
  // A text the app shows before any city is chosen: 选择城市 ("choose a city").
  pango_layout_set_text(layout.get(), "选择城市", -1);
  if (pango_layout_get_unknown_glyphs_count(layout.get()) == 0) return {};
  return "busrider: no font for Chinese text (install fonts-noto-cjk); texts show as boxes";
}

}  // namespace app
