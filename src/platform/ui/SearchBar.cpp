/*
 * Editing behaviour of a search bar. It becomes and resigns first responder with a delegate veto,
 * appends, deletes and replaces text, and forwards the return and cancel keys. It sends a tap
 * either to the cancel button or into editing, and draws the field. Edit events go to the delegate
 * first, then to a search display controller attached to the bar.
 */
#include "platform/ui/SearchBar.h"

#include "platform/ui/SearchDisplayController.h"

namespace platform::ui {

SearchBar::SearchBar(const Rect& frame) : View(frame) { setBackgroundColor(Color::rgb255(201, 201, 206)); }

bool SearchBar::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  auto keep = weak_from_this().lock();
  // Without a delegate, editing may begin. If the delegate refuses, nothing changes and false is
  // returned.
  if (auto d = delegate_.lock(); d && !d->searchBarShouldBeginEditing(*this)) return false;
  // If the responder chain does not take the bar, neither the delegate nor the display controller
  // hears a begin.
  if (!takeFirstResponder()) return false;
  if (auto d = delegate_.lock()) d->searchBarTextDidBeginEditing(*this);
  if (auto sdc = display_.lock()) sdc->searchBarBeganEditing();
  return true;
}

bool SearchBar::resignFirstResponder() {
  // Calling resign again from inside searchBarShouldEndEditing returns true at once and does
  // nothing.
  if (!isFirstResponder() || resigning_) return true;
  auto keep = weak_from_this().lock();
  resigning_ = true;
  bool ok = true;
  if (auto d = delegate_.lock()) ok = d->searchBarShouldEndEditing(*this);
  // The flag is cleared before the answer is used, so a refused resign can be tried again later.
  resigning_ = false;
  if (!ok) return false;
  dropFirstResponder();
  if (auto d = delegate_.lock()) d->searchBarTextDidEndEditing(*this);
  return true;
}

// Skips searchBarShouldEndEditing, so the delegate cannot refuse; it is still told did-end.
void SearchBar::forceResignFirstResponder() {
  if (!isFirstResponder()) return;
  dropFirstResponder();
  if (auto d = delegate_.lock()) d->searchBarTextDidEndEditing(*this);
}

void SearchBar::textChanged() {
  auto keep = weak_from_this().lock();
  // The delegate hears the new text before the display controller does.
  if (auto d = delegate_.lock()) d->searchBar_textDidChange(*this, text_);
  if (auto sdc = display_.lock()) sdc->searchTextChanged(text_);
}

void SearchBar::insertText(const std::string& text) {
  // Empty input changes nothing and sends no notification.
  if (text.empty()) return;
  text_ += text;
  textChanged();
}

void SearchBar::deleteBackward() {
  // An empty field has nothing to delete, so no notification is sent.
  if (text_.empty()) return;
  popUtf8(text_);
  textChanged();
}

void SearchBar::replaceText(const std::string& text) {
  // The same text again sends no notification.
  if (text == text_) return;
  text_ = text;
  textChanged();
}

void SearchBar::pressReturnKey() {
  auto keep = weak_from_this().lock();
  if (auto d = delegate_.lock()) d->searchBarSearchButtonClicked(*this);
}

void SearchBar::tapCancelButton() {
  auto keep = weak_from_this().lock();
  if (auto d = delegate_.lock()) d->searchBarCancelButtonClicked(*this);
}

void SearchBar::touchesEnded_withEvent(const TouchSet& touches, const Event*) {
  if (touches.empty()) return;
  const Point p = touches.front().locationInView(this);
  // The cancel button sits at the right end while it shows.
  if (showsCancelButton && p.x > cancelButtonRect().x()) {
    tapCancelButton();
    return;
  }
  becomeFirstResponder();
}

void SearchBar::drawContent(GraphicsContext& ctx) {
  const double w = frame().width(), h = frame().height();
  if (barTintColor) {
    ctx.setFillColor(*barTintColor);
    ctx.fillRect({0, 0, w, h});
  }
  // Example: w 320 places the field from 8 to 252 when the cancel button shows, and from 8 to 312
  // when it does not.
  const double fieldRight = showsCancelButton ? w - 68 : w - 8;
  ctx.setFillColor(Color::whiteColor());
  ctx.fillRect({8, 8, fieldRight - 8, h - 16});
  // A magnifier.
  ctx.setStrokeColor(Color::grayColor());
  ctx.setLineWidth(1.5);
  ctx.beginPath();
  ctx.addEllipseInRect({15, h / 2 - 6, 10, 10});
  ctx.strokePath();
  ctx.beginPath();
  ctx.moveToPoint(23.5, h / 2 + 2.5);
  ctx.addLineToPoint(28, h / 2 + 7);
  ctx.strokePath();
  const bool empty = text_.empty();
  // Text starts at 32, right of the magnifier. An empty field shows the placeholder in gray.
  ctx.drawText(empty ? placeholder_ : text_, {32, 8, fieldRight - 36, h - 16},
               {Font::systemFontOfSize(14), empty ? Color::grayColor() : Color::blackColor(), TextAlignment::Left, 1,
                LineBreakMode::TruncatingTail, true});
  if (showsCancelButton)
    ctx.drawText("取消", cancelButtonRect(),
                 {Font::systemFontOfSize(16), tintColor.value_or(Color::rgb255(0, 122, 255)), TextAlignment::Center, 1,
                  LineBreakMode::Clipping, true});
}

}  // namespace platform::ui
