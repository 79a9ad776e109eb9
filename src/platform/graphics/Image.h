#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/Geometry.h"

typedef struct _cairo_surface cairo_surface_t;

namespace platform {

// An immutable bitmap image (PNG or JPEG in, PNG out), shared by std::shared_ptr.
// Its size in points is its pixel size divided by its scale. Made and drawn
// on the main thread; decoding also works on a work thread.
class Image {
 public:
  // Decoded images larger than this on a side are refused.
  static constexpr int kMaxSide = 8192;

  // Each answers nullptr for a missing file or bytes that are not a PNG or JPEG.
  static std::shared_ptr<Image> fromFile(const std::filesystem::path& path, double scale = 1);
  static std::shared_ptr<Image> fromData(const std::string& bytes, double scale = 1);
  // A bundle image: `name` with or without ".png", looked up by Bundle.
  static std::shared_ptr<Image> named(const std::string& name);
  // Takes ownership of a cairo image surface (one reference).
  static std::shared_ptr<Image> adopt(cairo_surface_t* surface, double scale = 1);

  ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  Size size() const;
  int pixelWidth() const;
  int pixelHeight() const;
  double scale() const { return scale_; }
  // PNG bytes of the image; empty when encoding fails.
  std::string pngData() const;
  bool writePNG(const std::filesystem::path& path) const;
  // Straight (not premultiplied) RGBA of one pixel, for tests and checks.
  struct Pixel {
    int r = 0, g = 0, b = 0, a = 0;
  };
  Pixel pixelAt(int x, int y) const;
  cairo_surface_t* surface() const { return surface_; }

 private:
  Image(cairo_surface_t* surface, double scale) : surface_(surface), scale_(scale) {}
  cairo_surface_t* surface_;
  double scale_;
};

}  // namespace platform
