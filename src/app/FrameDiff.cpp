/*
 * Keeps a copy of the last frame's pixels and compares each new frame with it row by row, widening
 * a bounding box over changed rows and columns while copying those rows in.
 */
#include "app/FrameDiff.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>

#include "platform/graphics/Image.h"

namespace app {

std::optional<PixelRect> FrameDiff::update(const platform::Image& frame) {
  cairo_surface_t* s = frame.surface();
  // Flushing makes pending drawing reach the pixel data read below.
  cairo_surface_flush(s);
  return update(cairo_image_surface_get_data(s), cairo_image_surface_get_width(s), cairo_image_surface_get_height(s),
                cairo_image_surface_get_stride(s));
}

std::optional<PixelRect> FrameDiff::update(const unsigned char* data, int w, int h, int stride) {
  if (!data || w <= 0 || h <= 0) return std::nullopt;

  // A new size resets the copy, so every row counts as changed and the box covers the whole frame.
  const bool fresh = w != width_ || h != height_;
  if (fresh) {
    width_ = w;
    height_ = h;
    pixels_.assign(size_t(w) * size_t(h), 0);
  }
  int x0 = w, y0 = h, x1 = -1, y1 = -1;
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
    uint32_t* kept = pixels_.data() + size_t(y) * size_t(w);
    if (!fresh && std::memcmp(row, kept, size_t(w) * 4) == 0) continue;
    // The changed columns of this row widen the box.
    int first = 0, last = w - 1;
    // memcmp found a difference in this row, so both scans stop inside it.
    if (!fresh) {
      while (row[first] == kept[first]) ++first;
      while (row[last] == kept[last]) --last;
    }
    x0 = std::min(x0, first);
    x1 = std::max(x1, last);
    y0 = std::min(y0, y);
    y1 = y;
    std::memcpy(kept, row, size_t(w) * 4);
  }
  if (y1 < 0) return std::nullopt;
  // For example, changes only at columns 10 to 19 of rows 5 and 6 give {10, 5, 10, 2}.
  return PixelRect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

}  // namespace app
