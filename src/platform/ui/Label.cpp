#include "platform/ui/Label.h"

#include <cmath>

namespace platform::ui {

Size Label::sizeThatFits(Size size) const {
  platform::TextStyle style = style_;
  const double maxWidth = style.numberOfLines == 1 ? 0 : size.width;
  Size s = platform::TextLayout::measure(text_, style, maxWidth);
  return {std::ceil(s.width), std::ceil(s.height)};
}

void Label::drawContent(GraphicsContext& ctx) { ctx.drawText(text_, bounds().offsetBy(-bounds().x(), -bounds().y()), style_); }

}  // namespace platform::ui
