#include "platform/graphics/Image.h"

#include <cairo.h>

#include <cstring>
#include <fstream>

#include "platform/graphics/Bundle.h"

namespace platform {
namespace {

struct ReadCursor {
  const std::string* bytes;
  size_t offset = 0;
};

cairo_status_t readFromString(void* closure, unsigned char* data, unsigned int length) {
  auto* cur = static_cast<ReadCursor*>(closure);
  if (cur->bytes->size() - cur->offset < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, cur->bytes->data() + cur->offset, length);
  cur->offset += length;
  return CAIRO_STATUS_SUCCESS;
}

cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

bool looksLikePng(const std::string& bytes) {
  static const char sig[] = "\x89PNG\r\n\x1a\n";
  return bytes.size() >= 8 && std::memcmp(bytes.data(), sig, 8) == 0;
}

}  // namespace

std::shared_ptr<Image> Image::adopt(cairo_surface_t* surface, double scale) {
  if (!surface) return nullptr;
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  return std::shared_ptr<Image>(new Image(surface, scale > 0 ? scale : 1));
}

std::shared_ptr<Image> Image::fromData(const std::string& bytes, double scale) {
  if (!looksLikePng(bytes)) return nullptr;
  ReadCursor cur{&bytes};
  return adopt(cairo_image_surface_create_from_png_stream(readFromString, &cur), scale);
}

std::shared_ptr<Image> Image::fromFile(const std::filesystem::path& path, double scale) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return fromData(bytes, scale);
}

std::shared_ptr<Image> Image::named(const std::string& name) {
  std::string base = name;
  if (base.size() > 4 && base.compare(base.size() - 4, 4, ".png") == 0) base.resize(base.size() - 4);
  auto path = Bundle::pathForResource(base, "png");
  return path ? fromFile(*path) : nullptr;
}

Image::~Image() { cairo_surface_destroy(surface_); }

int Image::pixelWidth() const { return cairo_image_surface_get_width(surface_); }
int Image::pixelHeight() const { return cairo_image_surface_get_height(surface_); }
Size Image::size() const { return {pixelWidth() / scale_, pixelHeight() / scale_}; }

std::string Image::pngData() const {
  std::string out;
  if (cairo_surface_write_to_png_stream(surface_, appendToString, &out) != CAIRO_STATUS_SUCCESS) return {};
  return out;
}

bool Image::writePNG(const std::filesystem::path& path) const {
  return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

Image::Pixel Image::pixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) return {};
  cairo_surface_flush(surface_);
  const unsigned char* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
  const cairo_format_t format = cairo_image_surface_get_format(surface_);
  uint32_t v = 0;
  if (format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24) {
    std::memcpy(&v, row + 4 * x, 4);
  } else {
    return {};
  }
  int a = format == CAIRO_FORMAT_RGB24 ? 255 : static_cast<int>(v >> 24);
  auto un = [a](uint32_t c) { return a == 0 ? 0 : static_cast<int>((c & 0xff) * 255 / a); };
  return {un(v >> 16), un(v >> 8), un(v), a};
}

}  // namespace platform
