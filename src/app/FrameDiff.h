#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace platform {
class Image;
}

namespace app {

// A rectangle of pixels.
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The frame last shown in the window, and what a new frame changes: the
// window uploads and presents only that part, and nothing when a redraw
// changed nothing. Main thread; owned by the window front-end.
class FrameDiff {
 public:
  // Keeps `frame` as the last one shown; answers the bounding box of the
  // pixels that differ from the previous frame (all of it for the first frame
  // or a new size), none when every pixel is the same.
  std::optional<PixelRect> update(const platform::Image& frame);
  // The same for a frame of 32-bit pixels, rows `stride` bytes apart.
  std::optional<PixelRect> update(const unsigned char* pixels, int width, int height, int stride);

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint32_t> pixels_;
};

}  // namespace app
