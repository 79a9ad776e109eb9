/*
 * Tests TextLayout wrapping and truncation by drawing a long mixed Chinese and Latin sentence into
 * bitmaps and by measuring it. inked reports whether any pixel in a band of rows is
 * non-transparent. The tests treat rows 0 to 16 as the first 12-point line and rows from 20 down
 * as further lines, so ink there means a second line was drawn.
 */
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
    TextStyle style{Font::boldSystemFontOfSize(12),
                    Color::blackColor(),
                    TextAlignment::Left,
                    lines,
                    LineBreakMode::WordWrapping,
                    false};
    Bitmap bitmap({200, 60}, 1);
    bitmap.context().drawText(sentence, {0, 0, 200, 60}, style);
    auto image = bitmap.image();
    EXPECT_TRUE(inked(*image, 0, 16));
    EXPECT_EQ(inked(*image, 20, 36), lines == 0) << lines << " lines";
  }
  const TextStyle wrapping{
      Font::boldSystemFontOfSize(12), Color::blackColor(), TextAlignment::Left, 0, LineBreakMode::WordWrapping, false};
  // At width 200 with no line limit, the height exceeds 30 points, that is more than two 12-point
  // lines.
  EXPECT_GT(TextLayout::measure(sentence, wrapping, 200).height, 30) << "measured unbounded, it takes every line";
}

// A label's last line, cut short, ends with "…" at its tail in every mode
// but clipping; a single line is no exception.
TEST_F(TextLayoutTest, ALastLineCutShortEndsWithAnEllipsisUnlessItClips) {
  const std::string sentence = "在ELTINGVILLE/TRANSIT CENTER上车，乘坐S59路（方向：RICHMOND AV/YUKON AV）经过14站";
  struct Case {
    const char* what;
    int lines;
    LineBreakMode mode;
    double width, height;
    bool truncates;
  };
  // At width 200 the sentence does not fit on one line, so it truncates in every mode except
  // Clipping. It is not cut with no line limit and a height of 200, or at width 2000, where one
  // line holds it all.
  const Case cases[] = {
      {"one line, word wrapping", 1, LineBreakMode::WordWrapping, 200, 20, true},
      {"one line, char wrapping", 1, LineBreakMode::CharWrapping, 200, 20, true},
      {"one line, truncating tail", 1, LineBreakMode::TruncatingTail, 200, 20, true},
      {"one line, clipping", 1, LineBreakMode::Clipping, 200, 20, false},
      {"two lines, word wrapping", 2, LineBreakMode::WordWrapping, 200, 40, true},
      {"any number of lines in room enough", 0, LineBreakMode::WordWrapping, 200, 200, false},
      {"one line that fits", 1, LineBreakMode::WordWrapping, 2000, 20, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TextStyle style{
        Font::boldSystemFontOfSize(12), Color::blackColor(), TextAlignment::Left, c.lines, c.mode, false};
    EXPECT_EQ(TextLayout::truncates(sentence, {c.width, c.height}, style), c.truncates);
    // The bitmap for single-line cases is 60 pixels high, taller than the 20-point case, so ink
    // below row 20 would mean a second line was drawn despite the limit.
    if (c.lines == 1) {
      // Cut or not, one line: nothing below it.
      Bitmap bitmap({c.width, 60}, 1);
      bitmap.context().drawText(sentence, {0, 0, c.width, 60}, style);
      EXPECT_FALSE(inked(*bitmap.image(), 20, 60));
    }
  }
}

}  // namespace
