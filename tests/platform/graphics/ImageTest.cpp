#include <gtest/gtest.h>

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

TEST_F(ImageTest, BytesThatAreNotAPngGiveNoImage) {
  Bitmap bitmap({4, 4}, 1);
  std::string png = bitmap.image()->pngData();
  for (const std::string& bad : {std::string(), std::string("GIF89a"), png.substr(0, png.size() / 2),
                                 std::string("\x89PNG\r\n\x1a\n garbage")})
    EXPECT_EQ(Image::fromData(bad), nullptr);
  EXPECT_EQ(Image::fromFile(home_ / "missing.png"), nullptr);
}

TEST_F(ImageTest, BundleImagesAreFoundByNameAndUnsafeNamesFindNothing) {
  for (const char* name : {"icon_bus", "icon_setting", "bustransfer_start", "bustransfer_finish", "sketch_busicon",
                           "bustransfer_busway", "bustransfer_walkway", "icon_search", "icon_history", "tab_line",
                           "tab_station", "tab_transfer", "tab_station_transfer", "tab_diagram", "tab_stations",
                           "tab_buses"}) {
    auto image = Image::named(name);
    ASSERT_TRUE(image) << name;
    EXPECT_GE(image->size().width, 16) << name;
    EXPECT_LE(image->size().width, 64) << name;
  }
  EXPECT_TRUE(Image::named("icon_bus.png"));
  EXPECT_TRUE(Bundle::pathForResource("screens", "json"));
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
  EXPECT_EQ(Image::named("only"), nullptr) << "a file that does not decode";
  Bundle::setResourcesDir({});
  EXPECT_TRUE(Bundle::pathForResource("icon_bus", "png"));
}

}  // namespace
