/*
 * Tests Image through PNG bytes: the pixel round trip, the Image::kMaxSide limit read from the
 * header before decoding, the rejection of non-PNG input, and resource lookup through Bundle.
 * blackPng uses zlib to build a valid PNG of any declared size from a small file. getrusage then
 * shows that refusing such a picture does not raise peak memory. Bundle::setResourcesDir redirects
 * lookups to another folder, and an empty path brings the default folder back.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <zlib.h>

#include <fstream>

#include "AppTest.h"
#include "platform/graphics/Bundle.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"

using platform::Bitmap;
using platform::Bundle;
using platform::Color;
using platform::Image;

namespace {

class ImageTest : public testsupport::AppTest {};

TEST_F(ImageTest, PngBytesRoundTrip) {
  // A 10 x 5 point bitmap at scale 2 is 20 x 10 pixels. Filling the left 5 points paints pixel
  // columns 0 to 9 red and leaves 10 to 19 transparent, which the round-tripped copy must keep.
  Bitmap bitmap({10, 5}, 2);
  bitmap.context().setFillColor(Color::redColor());
  bitmap.context().fillRect({0, 0, 5, 5});
  auto image = bitmap.image();
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixelWidth(), 20);
  EXPECT_EQ(image->size().width, 10);
  auto copy = Image::fromData(image->pngData());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->pixelHeight(), 10);
  EXPECT_EQ(copy->pixelAt(1, 1).r, 255);
  EXPECT_EQ(copy->pixelAt(19, 1).a, 0);
}

// A PNG of grey pixels, all black, that declares `width` x `height`: its
// rows compress to almost nothing, so a small file stands for a picture of
// gigabytes. `rows` of them are stored (all when -1).
std::string blackPng(uint32_t width, uint32_t height, int64_t rows = -1) {
  // Big-endian 32-bit encoding, the order PNG uses for lengths, sizes and CRCs.
  auto be = [](uint32_t v) {
    return std::string{char(v >> 24), char((v >> 16) & 0xff), char((v >> 8) & 0xff), char(v & 0xff)};
  };
  // A chunk is its data length, type and data, then a CRC-32 computed over type and data only.
  auto chunk = [&](const std::string& type, const std::string& data) {
    const std::string body = type + data;
    const auto crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    return be(static_cast<uint32_t>(data.size())) + body + be(static_cast<uint32_t>(crc));
  };
  // The five bytes after width and height are bit depth, colour type, compression, filter and
  // interlace, in IHDR order.
  const std::string header = be(width) + be(height) + std::string{8, 0, 0, 0, 0};  // 8-bit grey
  z_stream z{};
  deflateInit(&z, Z_BEST_COMPRESSION);
  const int64_t stored = rows < 0 ? int64_t(height) : rows;
  // With no rows stored the row is empty, so width + 1 bytes are never allocated for a refused
  // width such as 2^32 - 1.
  const std::string row(stored > 0 ? size_t(width) + 1 : 0, '\0');  // filter byte and pixels
  std::string idat;
  std::string out(1 << 16, '\0');
  // Runs stored + 1 passes: each pass before the last feeds one row with Z_NO_FLUSH, and the last
  // feeds nothing with Z_FINISH. The inner loop drains the 64 KiB buffer until deflate leaves room
  // in it, so no output is lost however large the stream grows.
  for (int64_t r = 0; r <= stored; ++r) {
    const bool last = r == stored;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.data()));
    z.avail_in = last ? 0 : static_cast<uInt>(row.size());
    do {
      z.next_out = reinterpret_cast<Bytef*>(out.data());
      z.avail_out = static_cast<uInt>(out.size());
      deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      idat.append(out.data(), out.size() - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  // The PNG signature, then IHDR, one IDAT holding all the compressed rows, and an empty IEND.
  return std::string("\x89PNG\r\n\x1a\n") + chunk("IHDR", header) + chunk("IDAT", idat) + chunk("IEND", "");
}

// The size a PNG declares is read from its header first: a picture larger
// than the limit is refused before anything is decoded, however small its
// file. (Decoding 16000 x 16000 would fill a gigabyte of memory.)
TEST_F(ImageTest, APngDeclaringMoreThanTheLimitIsRefusedBeforeDecoding) {
  // 16000 x 16000 one-byte pixels are 256 million bytes of rows, yet all zeros compress to under
  // 400 KiB.
  const std::string huge = blackPng(16000, 16000);
  EXPECT_LT(huge.size(), 400u * 1024);
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  EXPECT_EQ(Image::fromData(huge), nullptr);
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  // ru_maxrss is counted here in kilobytes, so this allows 200 MiB of extra peak, far below what a
  // decode would need.
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 200L * 1024) << "kilobytes more at the peak";

  // "no pixels" has a zero width, and "2^32 - 1" is a width that cannot even fit an int.
  struct Case {
    const char* name;
    uint32_t width, height;
    bool shown;
  } cases[] = {
      {"at the limit", Image::kMaxSide, 2, true},
      {"one pixel wider than the limit", Image::kMaxSide + 1, 2, false},
      {"one pixel higher than the limit", 2, Image::kMaxSide + 1, false},
      {"no pixels", 0, 2, false},
      {"a width of 2^32 - 1", 0xffffffffu, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A refused picture needs no rows: its header says enough.
    auto image = Image::fromData(blackPng(c.width, c.height, c.shown ? -1 : 0));
    EXPECT_EQ(image != nullptr, c.shown);
    if (image) {
      // Only shown cases reach this, and their widths are at most kMaxSide, so int(c.width) cannot
      // overflow.
      EXPECT_EQ(image->pixelWidth(), int(c.width));
    }
  }
}

TEST_F(ImageTest, BytesThatAreNotAPngGiveNoImage) {
  Bitmap bitmap({4, 4}, 1);
  std::string png = bitmap.image()->pngData();
  // Empty bytes, another format's signature, half a PNG, and a correct signature followed by junk
  // must each give nullptr.
  for (const std::string& bad :
       {std::string(), std::string("GIF89a"), png.substr(0, png.size() / 2), std::string("\x89PNG\r\n\x1a\n garbage")})
    EXPECT_EQ(Image::fromData(bad), nullptr);
  EXPECT_EQ(Image::fromFile(home_ / "missing.png"), nullptr);
}

TEST_F(ImageTest, BundleImagesAreFoundByNameAndUnsafeNamesFindNothing) {
  // Every listed icon must load from the bundle and be 16 to 64 points wide.
  for (const char* name :
       {"icon_bus", "icon_setting", "bustransfer_start", "bustransfer_finish", "sketch_busicon", "bustransfer_busway",
        "bustransfer_walkway", "icon_search", "icon_history", "tab_line", "tab_station", "tab_transfer",
        "tab_station_transfer", "tab_diagram", "tab_stations", "tab_buses"}) {
    auto image = Image::named(name);
    ASSERT_TRUE(image) << name;
    EXPECT_GE(image->size().width, 16) << name;
    EXPECT_LE(image->size().width, 64) << name;
  }
  // A name that already carries the .png extension is found as well.
  EXPECT_TRUE(Image::named("icon_bus.png"));
  EXPECT_TRUE(Bundle::pathForResource("screens", "json"));
  // Empty names, parent-directory steps, subfolder paths and absolute paths find nothing, and
  // neither does an extension containing "..".
  for (const char* bad : {"", "..", "../resources/images/icon_bus", "images/icon_bus", "/etc/passwd"})
    EXPECT_FALSE(Bundle::pathForResource(bad, "png")) << bad;
  EXPECT_FALSE(Bundle::pathForResource("icon_bus", "../png"));
}

TEST_F(ImageTest, TheResourcesFolderCanBeReplaced) {
  std::filesystem::create_directories(home_ / "images");
  std::ofstream(home_ / "images" / "only.png") << "not really";
  Bundle::setResourcesDir(home_);
  EXPECT_TRUE(Bundle::pathForResource("only", "png"));
  EXPECT_FALSE(Bundle::pathForResource("icon_bus", "png"));
  // pathForResource needs only the file to exist, but Image::named still gives nullptr when the
  // bytes do not decode.
  EXPECT_EQ(Image::named("only"), nullptr) << "a file that does not decode";
  Bundle::setResourcesDir({});
  EXPECT_TRUE(Bundle::pathForResource("icon_bus", "png"));
}

}  // namespace
