/*
 * Builds JPEGs in memory with libjpeg and checks that Image::fromData decodes their size and
 * colours, and that the result re-encodes as PNG. Damaged or oversized JPEGs must give no image,
 * while a file that is merely cut short still decodes.
 */
#include <gtest/gtest.h>

#include <jpeglib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/graphics/Image.h"

using platform::Image;

namespace {

// A w x h JPEG, left half red and right half blue.
std::string encodeJpeg(int w, int h) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // jpeg_mem_dest makes libjpeg allocate the output and fill out and size when compression
  // finishes; the buffer is copied, then released with free.
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  // Three components in RGB order, matching how each row is filled below.
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  jpeg_start_compress(&c, TRUE);
  // A single row is reused for every scanline, since the picture changes only across x. For w =
  // 64, columns 0 to 31 are (230, 20, 20) and 32 to 63 are (20, 20, 230).
  std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
  for (int x = 0; x < w; ++x) {
    const bool left = x < w / 2;
    row[x * 3] = left ? 230 : 20;
    row[x * 3 + 1] = 20;
    row[x * 3 + 2] = left ? 20 : 230;
  }
  while (c.next_scanline < c.image_height) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::string bytes(reinterpret_cast<char*>(out), size);
  std::free(out);
  return bytes;
}

TEST(JpegImageTest, AJpegDecodesWithItsColoursAndBecomesPng) {
  auto image = Image::fromData(encodeJpeg(64, 32));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixelWidth(), 64);
  EXPECT_EQ(image->pixelHeight(), 32);
  // x 8 and x 56 lie well away from the colour edge at x 32, where compression blends the halves.
  // The bounds 180 and 70 leave room for quality-95 loss.
  const auto red = image->pixelAt(8, 16), blue = image->pixelAt(56, 16);
  EXPECT_GT(red.r, 180);
  EXPECT_LT(red.b, 70);
  EXPECT_GT(blue.b, 180);
  EXPECT_LT(blue.r, 70);
  EXPECT_EQ(red.a, 255);
  auto png = Image::fromData(image->pngData());
  ASSERT_TRUE(png) << "stored as PNG whatever the download was";
  EXPECT_EQ(png->pixelWidth(), 64);
}

TEST(JpegImageTest, DamagedOrOversizedJpegsAreNoImage) {
  const std::string good = encodeJpeg(16, 16);
  // Three bytes, the first forty bytes, and three bytes followed by filler must all fail to
  // decode.
  EXPECT_FALSE(Image::fromData(good.substr(0, 3)));
  EXPECT_FALSE(Image::fromData(good.substr(0, 40)));
  std::string noise = good.substr(0, 3) + std::string(500, '\x55');
  EXPECT_FALSE(Image::fromData(noise));
  // A width of kMaxSide + 1 is refused even though a single row keeps the data tiny.
  EXPECT_FALSE(Image::fromData(encodeJpeg(Image::kMaxSide + 1, 1)));
  // A file cut short decodes as far as it goes (the rest grey), as browsers show it.
  EXPECT_TRUE(Image::fromData(good.substr(0, good.size() - 20)));
}

}  // namespace
