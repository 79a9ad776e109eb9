/*
 * Implements the text field's editing cycle and typing. Beginning and ending editing first ask the
 * delegate, then change the first-responder state, tell the delegate and send EditingDidBegin or
 * EditingDidEnd. Keys from the keyboard append text or remove the last character, and each change
 * sends EditingChanged. Drawing shows the text, or the placeholder in light grey when the text is
 * empty.
 */
#include "platform/ui/TextField.h"

namespace platform::ui {

bool TextField::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  // A strong reference that keeps the field alive if a delegate callback drops its last owner.
  auto keep = weak_from_this().lock();
  // The delegate is asked before any state changes, so a refusal leaves the field exactly as it
  // was.
  if (auto d = delegate_.lock(); d && !d->textFieldShouldBeginEditing(*this)) return false;
  // A disabled field, or a failed take of the first responder, returns false before the delegate
  // hears DidBegin.
  if (!canBecomeFirstResponder() || !takeFirstResponder()) return false;
  if (auto d = delegate_.lock()) d->textFieldDidBeginEditing(*this);
  sendActionsForControlEvents(ControlEvent::EditingDidBegin);
  return true;
}

bool TextField::resignFirstResponder() {
  // resigning_ stops re-entry: if textFieldShouldEndEditing resigns the field again, the inner
  // call returns true without asking a second time.
  if (!isFirstResponder() || resigning_) return true;
  auto keep = weak_from_this().lock();
  resigning_ = true;
  bool ok = true;
  if (auto d = delegate_.lock()) ok = d->textFieldShouldEndEditing(*this);
  resigning_ = false;
  if (!ok) return false;
  // Once the delegate agrees, this shares the forced path, which drops the responder and sends the
  // notifications.
  forceResignFirstResponder();
  return true;
}

// Skips the ShouldEnd question entirely; endEditing(true) relies on that.
void TextField::forceResignFirstResponder() {
  if (!isFirstResponder()) return;
  dropFirstResponder();
  if (auto d = delegate_.lock()) d->textFieldDidEndEditing(*this);
  sendActionsForControlEvents(ControlEvent::EditingDidEnd);
}

void TextField::insertText(const std::string& text) {
  if (text.empty()) return;
  text_ += text;
  sendActionsForControlEvents(ControlEvent::EditingChanged);
}

void TextField::deleteBackward() {
  if (text_.empty()) return;
  // Removes a whole UTF-8 character, so the two bytes of "é" go in one keypress.
  popUtf8(text_);
  sendActionsForControlEvents(ControlEvent::EditingChanged);
}

void TextField::pressReturnKey() {
  auto keep = weak_from_this().lock();
  if (auto d = delegate_.lock()) d->textFieldShouldReturn(*this);
}

void TextField::drawContent(GraphicsContext& ctx) {
  const double w = frame().width(), h = frame().height();
  if (borderStyle != TextBorderStyle::None) {
    ctx.setStrokeColor(Color::lightGrayColor());
    ctx.setLineWidth(1);
    ctx.strokeRect({0.5, 0.5, w - 1, h - 1});
  }
  const bool empty = text_.empty();
  // Text is inset 6 points on each side: a field 200 wide draws into x 6 with width 188, on one
  // line with the tail truncated.
  ctx.drawText(
      empty ? placeholder_ : text_, {6, 0, w - 12, h},
      {font, empty ? Color::lightGrayColor() : textColor, textAlignment, 1, LineBreakMode::TruncatingTail, true});
}

}  // namespace platform::ui
