#pragma once

#include <string>

#include "platform/ui/View.h"

namespace platform::ui {

// A piece of text: font, colour, alignment, number of lines and line break
// mode; `sizeToFit` takes the size of the text. Takes no touches by default.
class Label : public View {
 public:
  Label() { init(); }
  explicit Label(const Rect& frame) : View(frame) { init(); }

  const std::string& text() const { return text_; }
  void setText(const std::string& t) { text_ = t; }
  const Font& font() const { return style_.font; }
  void setFont(const Font& f) { style_.font = f; }
  const Color& textColor() const { return style_.color; }
  void setTextColor(const Color& c) { style_.color = c; }
  TextAlignment textAlignment() const { return style_.alignment; }
  void setTextAlignment(TextAlignment a) { style_.alignment = a; }
  int numberOfLines() const { return style_.numberOfLines; }
  void setNumberOfLines(int n) { style_.numberOfLines = n; }
  LineBreakMode lineBreakMode() const { return style_.lineBreakMode; }
  void setLineBreakMode(LineBreakMode m) { style_.lineBreakMode = m; }
  const platform::TextStyle& textStyle() const { return style_; }

  Size sizeThatFits(Size size) const override;
  void drawContent(GraphicsContext& ctx) override;
  std::string outlineText() const override { return text_; }

 private:
  void init() { setUserInteractionEnabled(false); }
  std::string text_;
  platform::TextStyle style_{Font::systemFontOfSize(17), Color::blackColor(), TextAlignment::Left, 1,
                             LineBreakMode::TruncatingTail, true};
};

}  // namespace platform::ui
