/*
 * Turns PNG or JPEG bytes into cairo image surfaces held by Image, and turns an Image back into
 * PNG. fromFile and named only gather bytes for fromData, which picks the decoder by the leading
 * magic bytes and refuses pictures over kMaxSide before decoding. Every surface then passes
 * through adopt. adopt owns the surface from its first line, so each refusal also frees it, and it
 * accepts only healthy image surfaces of 1..kMaxSide pixels a side.
 */
#include "platform/graphics/Image.h"

#include <cairo.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <utility>

#include "platform/core/Handle.h"
#include "platform/graphics/Bundle.h"

namespace platform {
namespace {

struct ReadCursor {
  const std::string* bytes;
  size_t offset = 0;
};

// Hands cairo exactly `length` further bytes or fails, so a truncated PNG ends in a read error.
// The subtraction cannot wrap, since offset only grows by lengths already checked to fit.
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

// The picture's size as a PNG's header (its first chunk, IHDR) declares it;
// none when the header is missing.
std::optional<std::pair<uint32_t, uint32_t>> pngSize(const std::string& bytes) {
  // After the 8-byte signature and the 4-byte chunk length, IHDR's type sits at bytes 12..15.
  // Width is then the big-endian word at 16 and height the one at 20: bytes 00 00 01 00 there give
  // 256.
  if (bytes.size() < 24 || bytes.compare(12, 4, "IHDR") != 0) return std::nullopt;
  auto word = [&](size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  return std::make_pair(word(16), word(20));
}

bool looksLikeJpeg(const std::string& bytes) {
  return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
         static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF;
}

// error_exit gets a pointer to mgr; as the first member it shares the struct's address, which is
// how the handler reaches `jump`.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

// Decodes a JPEG into a new cairo image surface (nullptr when the bytes are
// no decodable JPEG or the picture is too large). libjpeg reports errors by
// a long jump back here, so everything between the jump target and the
// decoder's end is plain data and cleaned up by hand.
cairo_surface_t* decodeJpeg(const std::string& bytes, int maxSide) {
  jpeg_decompress_struct cinfo;
  JpegError err;
  // volatile because it is assigned after setjmp and read again after a longjmp.
  cairo_surface_t* volatile surface = nullptr;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1); };
  err.mgr.output_message = [](j_common_ptr) {};  // warnings of damaged files are not printed
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    if (surface) cairo_surface_destroy(surface);
    return nullptr;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  // Sizes over maxSide are refused from the header, before start_decompress or the surface
  // allocates anything.
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK || cinfo.image_width == 0 || cinfo.image_height == 0 ||
      cinfo.image_width > static_cast<unsigned>(maxSide) || cinfo.image_height > static_cast<unsigned>(maxSide)) {
    jpeg_destroy_decompress(&cinfo);
    return nullptr;
  }
  // Cairo's RGB24 pixels are 32-bit words, blue first in memory on this machine.
  cinfo.out_color_space = JCS_EXT_BGRX;
  jpeg_start_decompress(&cinfo);
  surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(cinfo.output_width),
                                       static_cast<int>(cinfo.output_height));
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    jpeg_destroy_decompress(&cinfo);
    return nullptr;
  }
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = data + static_cast<size_t>(cinfo.output_scanline) * static_cast<size_t>(stride);
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  // Tells cairo that the pixels were written directly through get_data.
  cairo_surface_mark_dirty(surface);
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return surface;
}

}  // namespace

// Taking ownership before any check makes every early return free the surface, including the error
// surfaces cairo returns on failure; a scale of 0 or below becomes 1.
std::shared_ptr<Image> Image::adopt(cairo_surface_t* surface, double scale) {
  Handle<cairo_surface_t, cairo_surface_destroy> owned(surface);
  if (!owned) return nullptr;
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
    return nullptr;
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return nullptr;
  return std::shared_ptr<Image>(new Image(owned.release(), scale > 0 ? scale : 1));
}

std::shared_ptr<Image> Image::fromData(const std::string& bytes, double scale) {
  if (looksLikeJpeg(bytes)) return adopt(decodeJpeg(bytes, kMaxSide), scale);
  if (!looksLikePng(bytes)) return nullptr;
  // The size first: a small file may declare a picture of gigabytes, which
  // is refused before anything is decoded (or allocated).
  const auto size = pngSize(bytes);
  if (!size || size->first == 0 || size->second == 0 || size->first > static_cast<uint32_t>(kMaxSide) ||
      size->second > static_cast<uint32_t>(kMaxSide))
    return nullptr;
  // A short or corrupt PNG makes cairo answer an error surface, which adopt refuses and frees.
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
  // Strips ".png" only from a name longer than the suffix: "logo.png" becomes "logo", while ".png"
  // alone stays as it is. Bundle images load at scale 1.
  if (base.size() > 4 && base.compare(base.size() - 4, 4, ".png") == 0) base.resize(base.size() - 4);
  auto path = Bundle::pathForResource(base, "png");
  return path ? fromFile(*path) : nullptr;
}

Image::~Image() { cairo_surface_destroy(surface_); }

int Image::pixelWidth() const { return cairo_image_surface_get_width(surface_); }
int Image::pixelHeight() const { return cairo_image_surface_get_height(surface_); }
// For example, 200x100 pixels at scale 2 give 100x50 points.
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
  // Flushes so that drawing still pending on the surface is in memory before its bytes are read.
  cairo_surface_flush(surface_);
  const unsigned char* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
  const cairo_format_t format = cairo_image_surface_get_format(surface_);
  uint32_t v = 0;
  if (format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24) {
    // Both formats hold one native-endian 32-bit word per pixel, with alpha in the top byte, then
    // red, green and blue; other formats give an all-zero Pixel.
    std::memcpy(&v, row + 4 * x, 4);
  } else {
    return {};
  }
  // RGB24's top byte is unused, so those pixels count as opaque. ARGB32 colour is premultiplied,
  // so each channel is scaled by 255/a: red 64 at alpha 128 gives 64*255/128 = 127, and a fully
  // transparent pixel is 0 throughout.
  int a = format == CAIRO_FORMAT_RGB24 ? 255 : static_cast<int>(v >> 24);
  auto un = [a](uint32_t c) { return a == 0 ? 0 : static_cast<int>((c & 0xff) * 255 / a); };
  return {un(v >> 16), un(v >> 8), un(v), a};
}

}  // namespace platform
