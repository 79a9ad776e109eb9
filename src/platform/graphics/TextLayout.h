#pragma once

#include <string>

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"

typedef struct _cairo cairo_t;

namespace platform {

enum class TextAlignment { Left, Center, Right };
enum class LineBreakMode { WordWrapping, CharWrapping, Clipping, TruncatingHead, TruncatingTail, TruncatingMiddle };

// How a piece of text is laid out in a rectangle.
struct TextStyle {
  Font font;
  Color color = Color::blackColor();
  TextAlignment alignment = TextAlignment::Left;
  int numberOfLines = 1;  // 0: as many as fit
  LineBreakMode lineBreakMode = LineBreakMode::TruncatingTail;
  bool verticallyCentered = true;
};

// Text measurement and drawing through Pango. Main thread.
class TextLayout {
 public:
  static Size measure(const std::string& text, const TextStyle& style, double maxWidth);
  // How many lines the whole text takes wrapped at `width` (no line limit).
  static int lineCount(const std::string& text, const TextStyle& style, double width);
  // Whether `text` drawn in a box of `box` ends with "…" where it is cut.
  static bool truncates(const std::string& text, const Size& box, const TextStyle& style);
  // Draws `text` inside `rect` (in the current user space of `cr`).
  static void draw(cairo_t* cr, const std::string& text, const Rect& rect, const TextStyle& style);
};

}  // namespace platform
