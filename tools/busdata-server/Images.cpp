/*
 * Draws the five advert and menu pictures once, in the constructor, with Cairo and keeps their
 * encoded bytes in a map keyed by file name. paint renders a vertical gradient, a bus shape and a
 * chosen number of stripes onto an ARGB32 image surface. pngOf streams that surface through
 * appendBytes into a string, while jpegOf hands its rows to libjpeg for the one JPEG advert. After
 * construction, find and contentType answer lookups by name without drawing again.
 */
#include "Images.h"

#include <cairo.h>
#include <jpeglib.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/core/Handle.h"

namespace busdata {
namespace {

// Colour components as Cairo takes them, each from 0 to 1.
struct Rgb {
  double r, g, b;
};

// Write callback for cairo_surface_write_to_png_stream: the closure is the std::string that pngOf
// passes, and reporting success every time lets Cairo finish the stream.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

using Surface = platform::Handle<cairo_surface_t, cairo_surface_destroy>;

// A vertical gradient with a bus shape and a few stripes: plain enough to tell
// the pictures apart on a screenshot.
Surface paint(int w, int h, Rgb top, Rgb bottom, int stripes) {
  // The drawing context is released when paint returns, while the surface handle itself is handed
  // back to the caller.
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
  platform::Handle<cairo_t, cairo_destroy> cr(cairo_create(surface.get()));
  cairo_t* c = cr.get();

  {
    // The pattern runs from y=0 to y=h, so the colour changes only from top to bottom.
    platform::Handle<cairo_pattern_t, cairo_pattern_destroy> grad(cairo_pattern_create_linear(0, 0, 0, h));
    cairo_pattern_add_color_stop_rgb(grad.get(), 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(grad.get(), 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(c, grad.get());
    cairo_paint(c);
  }

  // Bus body, windows and wheels.
  const double bw = w * 0.6, bh = h * 0.25, bx = (w - bw) / 2, by = h * 0.3;
  cairo_set_source_rgb(c, 1, 1, 1);
  cairo_rectangle(c, bx, by, bw, bh);
  cairo_fill(c);
  cairo_set_source_rgb(c, 0.2, 0.4, 0.7);
  // Four windows at 0.05, 0.29, 0.53 and 0.77 of the body width, each 0.18 wide, so the last ends
  // at 0.95; one fill paints all four.
  for (int i = 0; i < 4; ++i) {
    cairo_rectangle(c, bx + bw * (0.05 + i * 0.24), by + bh * 0.15, bw * 0.18, bh * 0.35);
  }
  cairo_fill(c);
  cairo_set_source_rgb(c, 0.15, 0.15, 0.15);
  for (double fx : {0.22, 0.78}) {
    // An arc of 6.2832 radians is a full circle centred on the body's lower edge; filling inside
    // the loop keeps cairo_arc from joining the second wheel to the first with a line.
    cairo_arc(c, bx + bw * fx, by + bh, bh * 0.18, 0, 6.2832);
    cairo_fill(c);
  }

  // Stripes tell the pictures apart; no text, so no font machinery is loaded.
  cairo_set_source_rgba(c, 1, 1, 1, 0.85);
  // Stripes start at 0.7 of the height, 0.06 apart and 0.03 high: three stripes end at 0.85 of the
  // height.
  for (int i = 0; i < stripes; ++i) {
    cairo_rectangle(c, w * 0.2, h * (0.7 + i * 0.06), w * 0.6, h * 0.03);
  }
  cairo_fill(c);

  // Flushing finishes Cairo's drawing before jpegOf reads the pixel memory directly.
  cairo_surface_flush(surface.get());
  return surface;
}

std::string pngOf(cairo_surface_t* surface) {
  std::string png;
  cairo_surface_write_to_png_stream(surface, &appendBytes, &png);
  return png;
}

// Some advert servers hand out JPEG pictures: one advert comes as JPEG.
std::string jpegOf(cairo_surface_t* surface) {
  // The stride can be wider than four bytes times the width, so rows are addressed by stride, not
  // by width.
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // libjpeg allocates `out` itself and grows it as needed; it is copied into a string and released
  // with std::free further down.
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  // Four bytes per pixel to match Cairo's 32-bit pixel words; the colour space below skips the
  // fourth byte.
  c.input_components = 4;
  c.in_color_space = JCS_EXT_BGRX;  // cairo's pixel words, blue byte first
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 90, TRUE);
  jpeg_start_compress(&c, TRUE);
  // jpeg_write_scanlines advances next_scanline, one row per call here.
  while (c.next_scanline < c.image_height) {
    JSAMPROW row =
        const_cast<unsigned char*>(data) + static_cast<size_t>(c.next_scanline) * static_cast<size_t>(stride);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::string bytes(reinterpret_cast<char*>(out), size);
  std::free(out);
  return bytes;
}

std::string draw(int w, int h, Rgb top, Rgb bottom, int stripes) {
  return pngOf(paint(w, h, top, bottom, stripes).get());
}

}  // namespace

Images::Images() {
  // The keys are the public names; the .jpg name of the second main advert is what makes
  // contentType report JPEG for it, even though the map is named png_.
  png_[kInitAdvert] = draw(320, 480, {0.10, 0.45, 0.80}, {0.05, 0.20, 0.45}, 3);
  png_[kMainAdvert1] = draw(320, 160, {0.95, 0.55, 0.10}, {0.80, 0.30, 0.05}, 1);
  png_[kMainAdvert2] = jpegOf(paint(320, 160, {0.20, 0.65, 0.35}, {0.05, 0.40, 0.20}, 2).get());
  png_[kNewsIcon] = draw(64, 64, {0.85, 0.20, 0.25}, {0.55, 0.05, 0.10}, 0);
  png_[kHelpIcon] = draw(64, 64, {0.45, 0.35, 0.80}, {0.25, 0.15, 0.55}, 0);
}

const char* Images::contentType(const std::string& name) {
  // "ad_main2.jpg" gives "image/jpeg"; a bare ".jpg" (four characters) or ".JPG" falls to
  // "image/png".
  return name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0 ? "image/jpeg" : "image/png";
}

// The pointer stays valid because the map is not changed after the constructor.
const std::string* Images::find(const std::string& name) const {
  auto it = png_.find(name);
  return it == png_.end() ? nullptr : &it->second;
}

}  // namespace busdata
