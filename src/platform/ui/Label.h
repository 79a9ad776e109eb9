#pragma once

#include <optional>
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
  void setText(const std::string& t) {
    if (t != text_) fitted_.reset();
    text_ = t;
  }
  const Font& font() const { return style_.font; }
  void setFont(const Font& f) {
    style_.font = f;
    fitted_.reset();
  }
  const Color& textColor() const { return style_.color; }
  void setTextColor(const Color& c) { style_.color = c; }
  TextAlignment textAlignment() const { return style_.alignment; }
  void setTextAlignment(TextAlignment a) { style_.alignment = a; }
  int numberOfLines() const { return style_.numberOfLines; }
  void setNumberOfLines(int n) {
    style_.numberOfLines = n;
    fitted_.reset();
  }
  LineBreakMode lineBreakMode() const { return style_.lineBreakMode; }
  void setLineBreakMode(LineBreakMode m) { style_.lineBreakMode = m; }
  const platform::TextStyle& textStyle() const { return style_; }
  // Shrinks the font, down to `minimumScaleFactor` of its size, until the
  // text fits the label's lines and height; below that it is cut as the line
  // break mode says.
  bool adjustsFontSizeToFitWidth() const { return adjusts_; }
  void setAdjustsFontSizeToFitWidth(bool on) {
    adjusts_ = on;
    fitted_.reset();
  }
  double minimumScaleFactor() const { return minimumScale_; }
  void setMinimumScaleFactor(double f) {
    minimumScale_ = f;
    fitted_.reset();
  }
  // The font the text is drawn in (the font, or a smaller one that fits).
  platform::Font drawnFont() const;
  // Whether the text as drawn is cut, ending with "…".
  bool isTruncated() const;

  Size sizeThatFits(Size size) const override;
  void drawContent(GraphicsContext& ctx) override;
  // Clipped to its bounds.
  bool drawsWithinBounds() const override { return true; }
  std::string outlineText() const override { return text_; }

 protected:
  void boundsSizeChanged() override { fitted_.reset(); }

 private:
  void init() { setUserInteractionEnabled(false); }
  bool adjusts_ = false;
  double minimumScale_ = 0;
  mutable std::optional<platform::Font> fitted_;  // drawnFont's answer for the current text and size
  std::string text_;
  platform::TextStyle style_{
      Font::systemFontOfSize(17), Color::blackColor(), TextAlignment::Left, 1, LineBreakMode::TruncatingTail, true};
};

}  // namespace platform::ui
