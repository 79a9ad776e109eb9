/*
 * Keeps the button's titles, colours, images and backgrounds as maps keyed by control state, each
 * read through a lookup that falls back to the normal state's entry. Sizing measures the current
 * title with the title label's text style and adds the current image beside it. Drawing paints the
 * background image first, then the image, then the title in the state's colour.
 */
#include "platform/ui/Button.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

Button::Button(ButtonType type) : type_(type), titleLabel_(std::make_shared<Label>()) {
  titleLabel_->setTextAlignment(TextAlignment::Center);
  titleLabel_->setFont(Font::systemFontOfSize(type == ButtonType::System ? 15 : 15));
}

Button::Button(ButtonType type, const Rect& frame) : Button(type) { setFrame(frame); }

void Button::setTitle_forState(const std::optional<std::string>& title, ControlState state) {
  // A missing title removes the entry, so the state falls back to the normal title again.
  if (title)
    titles_[state] = *title;
  else
    titles_.erase(state);
}

std::optional<std::string> Button::titleForState(ControlState state) const { return lookup(titles_, state); }

void Button::setTitleColor_forState(const Color& color, ControlState state) { titleColors_[state] = color; }

Color Button::titleColorForState(ControlState state) const {
  // The default applies only when neither this state nor the normal state has a colour set.
  if (auto c = lookup(titleColors_, state)) return *c;
  // The system button is tinted blue, a custom one is white.
  return type_ == ButtonType::Custom ? Color::whiteColor() : Color::rgb255(0, 122, 255);
}

void Button::setImage_forState(std::shared_ptr<Image> image, ControlState state) { images_[state] = std::move(image); }
std::shared_ptr<Image> Button::imageForState(ControlState state) const {
  return lookup(images_, state).value_or(nullptr);
}
void Button::setBackgroundImage_forState(std::shared_ptr<Image> image, ControlState state) {
  backgrounds_[state] = std::move(image);
}
std::shared_ptr<Image> Button::backgroundImageForState(ControlState state) const {
  return lookup(backgrounds_, state).value_or(nullptr);
}

Size Button::sizeThatFits(Size) const {
  platform::TextStyle style = titleLabel_->textStyle();
  Size text = platform::TextLayout::measure(currentTitle(), style, 0);
  Size image = currentImage() ? currentImage()->size() : Size{};
  // Text and image sit side by side, so the widths add and the larger height is taken, then 8
  // points of padding go on each: a 40×18 title with a 20×20 image gives 68 by 28.
  return {std::ceil(text.width + image.width) + 8, std::ceil(std::max(text.height, image.height)) + 8};
}

void Button::drawContent(GraphicsContext& ctx) {
  const Rect b(0, 0, frame().width(), frame().height());
  if (auto bg = backgroundImageForState(state())) ctx.drawImage(*bg, b);
  double textLeft = 0;
  if (auto img = currentImage()) {
    const Size s = img->size();
    const std::string title = currentTitle();
    // An image alone is centred; with a title it sits 4 points from the left, and the title starts
    // right after it.
    if (title.empty()) {
      ctx.drawImage(*img, {b.midX() - s.width / 2, b.midY() - s.height / 2, s.width, s.height});
    } else {
      ctx.drawImage(*img, {4, b.midY() - s.height / 2, s.width, s.height});
      textLeft = s.width + 4;
    }
  }
  platform::TextStyle style = titleLabel_->textStyle();
  style.color = currentTitleColor();
  // Highlighting halves the colour's alpha, e.g. an opaque title is drawn at 0.5.
  if (isHighlighted()) style.color = style.color.withAlpha(style.color.alpha * 0.5);
  ctx.drawText(currentTitle(), {textLeft, 0, b.width() - textLeft, b.height()}, style);
}

}  // namespace platform::ui
