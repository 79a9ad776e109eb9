#include <gtest/gtest.h>

#include "AppTest.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/Label.h"
#include "platform/ui/Renderer.h"

using namespace platform::ui;

namespace {

class LabelTest : public testsupport::AppTest {
 protected:
  // Whether any pixel of the label's band [top, bottom) in points is dark.
  static bool inkBetween(Label& label, double top, double bottom) {
    auto image = Renderer::render(label, 2);
    for (int y = static_cast<int>(top * 2); y < static_cast<int>(bottom * 2); ++y)
      for (int x = 0; x < image->pixelWidth(); ++x)
        if (image->pixelAt(x, y).a > 0 && image->pixelAt(x, y).r < 128) return true;
    return false;
  }
};

TEST_F(LabelTest, ALabelOfAnyNumberOfLinesWrapsItsText) {
  const std::string text = "HYLAN BLVD/RICHMOND AV NEAR THE OLD TOWN HALL";
  Label label(Rect(0, 0, 60, 120));
  label.setText(text);
  label.setFont(platform::Font::fontWithName("Helvetica", 10));
  label.setBackgroundColor(platform::Color::whiteColor());
  label.setNumberOfLines(0);
  const double line = label.font().lineHeight();
  // Measured: several lines, not one line of the whole text.
  const Size fits = label.sizeThatFits({60, 0});
  EXPECT_GE(fits.height, 3 * line);
  EXPECT_LE(fits.width, 60);
  // Drawn: ink on the first and the third line of the vertically centred text.
  const double top = (120 - fits.height) / 2;
  EXPECT_TRUE(inkBetween(label, top, top + line));
  EXPECT_TRUE(inkBetween(label, top + 2 * line, top + 3 * line));

  // Two lines at most, as the diagram's stop names: the third line stays empty.
  label.setNumberOfLines(2);
  label.setLineBreakMode(platform::LineBreakMode::WordWrapping);
  const Size two = label.sizeThatFits({60, 0});
  EXPECT_LE(two.height, 2 * line + 1);
  const double top2 = (120 - two.height) / 2;
  EXPECT_TRUE(inkBetween(label, top2 + line, top2 + 2 * line));
  EXPECT_FALSE(inkBetween(label, top2 + 2 * line + 1, 120));
}

TEST_F(LabelTest, AWrappingLabelTooShortForItsTextEndsWithinItsFrame) {
  Label label(Rect(0, 0, 60, 30));
  label.setText(std::string(200, 'W'));
  label.setFont(platform::Font::systemFontOfSize(12));
  label.setBackgroundColor(platform::Color::whiteColor());
  label.setNumberOfLines(0);
  EXPECT_TRUE(inkBetween(label, 0, 30));
  EXPECT_GT(label.sizeThatFits({60, 0}).height, 30) << "it would need more room";
}

}  // namespace
