/*
 * Splits a "-Bold" suffix into the bold flag, builds the Pango description in one fixed face, and
 * measures text through TextLayout with word wrapping.
 */
#include "platform/graphics/Font.h"

#include <cstdio>

#include "platform/graphics/TextLayout.h"

namespace platform {

Font Font::fontWithName(const std::string& name, double size) {
  const std::string suffix = "-Bold";
  // The strict > keeps a bare "-Bold" as a family name; "Helvetica-Bold" gives family "Helvetica"
  // with bold set.
  if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
    return {name.substr(0, name.size() - suffix.size()), size, true};
  return {name, size, false};
}

std::string Font::pangoDescription() const {
  // Sizes in pixels: one point of the model is one unit of the drawing space.
  char size[32];
  // A point size of 0 or less is written as 1px.
  std::snprintf(size, sizeof size, "%.2fpx", pointSize > 0 ? pointSize : 1.0);
  // The family field is not read here, so every font is described with the same face.
  return std::string("Noto Sans CJK SC") + (bold ? " Bold " : " ") + size;
}

Size Font::sizeOfText(const std::string& text, double maxWidth, int maxLines) const {
  TextStyle style;
  style.font = *this;
  style.numberOfLines = maxLines;
  style.lineBreakMode = LineBreakMode::WordWrapping;
  return TextLayout::measure(text, style, maxWidth);
}

// The sample text mixes a Latin ascender, a descender and a CJK glyph, so the measured height
// covers both scripts.
double Font::lineHeight() const { return sizeOfText("Hg国").height; }

}  // namespace platform
