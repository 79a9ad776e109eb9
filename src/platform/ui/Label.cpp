/*
 * Measures and draws the text. When font adjusting is on, it finds a smaller font that fits the
 * frame and caches it in fitted_ until the text, font, lines, scale or size change.
 */
#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

Size Label::sizeThatFits(Size size) const {
  platform::TextStyle style = style_;
  const double maxWidth = style.numberOfLines == 1 ? 0 : size.width;
  Size s = platform::TextLayout::measure(text_, style, maxWidth);
  // Rounded up to whole points, so 40.2 × 20.3 becomes 41 × 21.
  return {std::ceil(s.width), std::ceil(s.height)};
}

platform::Font Label::drawnFont() const {
  if (!adjusts_ || text_.empty()) return style_.font;
  if (fitted_) return *fitted_;
  const Size box = frame().size;
  platform::Font font = style_.font;
  // The floor for shrinking; a 17-point font with scale 0.5 stops at 8.5.
  const double smallest = style_.font.pointSize * std::clamp(minimumScale_, 0.0, 1.0);
  for (;;) {
    platform::TextStyle trial = style_;
    trial.font = font;
    // One line shrinks to fit the width only (its height is the label's
    // business); more lines must fit both.
    const bool fits =
        style_.numberOfLines == 1 ? platform::TextLayout::measure(text_, trial, 0).width <= box.width : [&] {
          const int lines = platform::TextLayout::lineCount(text_, trial, box.width);
          return (style_.numberOfLines == 0 || lines <= style_.numberOfLines) &&
                 lines * font.lineHeight() <= box.height + 0.5;
        }();
    // Steps down by 0.5 point while the next step stays at or above the floor; the font it stops
    // at is kept even if the text still does not fit.
    if (fits || font.pointSize - 0.5 < smallest) break;
    font.pointSize -= 0.5;
  }
  fitted_ = font;
  return font;
}

bool Label::isTruncated() const {
  platform::TextStyle style = style_;
  style.font = drawnFont();
  return platform::TextLayout::truncates(text_, bounds().size, style);
}

void Label::drawContent(GraphicsContext& ctx) {
  platform::TextStyle style = style_;
  style.font = drawnFont();
  // Draws in a rect of the bounds' size at the origin, dropping the bounds offset.
  ctx.drawText(text_, bounds().offsetBy(-bounds().x(), -bounds().y()), style);
}

}  // namespace platform::ui
