#pragma once

#include <string>

#include "platform/graphics/Geometry.h"

namespace platform {

// A font by family name and point size. The phone's families ("Helvetica",
// "HelveticaNeue", the system font) are drawn with the CJK sans face, whose
// Latin glyphs stand in for them, so that Chinese and Latin text share one
// look. A plain value; measuring and drawing happen on the main thread.
struct Font {
  std::string family = "System";
  double pointSize = 17;
  bool bold = false;

  static Font systemFontOfSize(double size) { return {"System", size, false}; }
  static Font boldSystemFontOfSize(double size) { return {"System", size, true}; }
  // "Helvetica-Bold" and other names ending in "-Bold" give the bold face.
  static Font fontWithName(const std::string& name, double size);

  // The size of `text` laid out in this font, wrapped at `maxWidth` (0 for no
  // wrapping) and cut to `maxLines` lines (0 for any number).
  Size sizeOfText(const std::string& text, double maxWidth = 0, int maxLines = 0) const;
  // Height of one line of text.
  double lineHeight() const;
  // The Pango description string ("Noto Sans CJK SC Bold 12px").
  std::string pangoDescription() const;

  friend bool operator==(const Font&, const Font&) = default;
};

}  // namespace platform
