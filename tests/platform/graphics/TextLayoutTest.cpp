#include <gtest/gtest.h>

#include "AppTest.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextLayout.h"

using namespace platform;

namespace {

class TextLayoutTest : public testsupport::AppTest {
 protected:
  // Whether any pixel of the rows [top, bottom) has ink.
  static bool inked(const Image& image, int top, int bottom) {
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < image.pixelWidth(); ++x)
        if (image.pixelAt(x, y).a > 0) return true;
    return false;
  }
};

TEST_F(TextLayoutTest, ATextOfAnyNumberOfLinesWrapsInItsBox) {
  const std::string sentence = "在ELTINGVILLE/TRANSIT CENTER上车，乘坐S59路（方向：RICHMOND AV/YUKON AV）经过14站";
  for (int lines : {0, 1}) {
    SCOPED_TRACE("lines " + std::to_string(lines));
    TextStyle style{Font::boldSystemFontOfSize(12), Color::blackColor(), TextAlignment::Left, lines,
                    LineBreakMode::WordWrapping, false};
    Bitmap bitmap({200, 60}, 1);
    bitmap.context().drawText(sentence, {0, 0, 200, 60}, style);
    auto image = bitmap.image();
    EXPECT_TRUE(inked(*image, 0, 16));
    EXPECT_EQ(inked(*image, 20, 36), lines == 0) << lines << " lines";
  }
  const TextStyle wrapping{Font::boldSystemFontOfSize(12), Color::blackColor(), TextAlignment::Left, 0,
                           LineBreakMode::WordWrapping, false};
  EXPECT_GT(TextLayout::measure(sentence, wrapping, 200).height, 30) << "measured unbounded, it takes every line";
}

}  // namespace
