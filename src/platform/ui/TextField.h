/*
 * Declares a one-line text field and the delegate it consults. The field is a Control, for its
 * control events, and a TextInput, which receives keys while it is first responder. A tap calls
 * becomeFirstResponder. The delegate is held weakly and asked before editing begins or ends. It is
 * told when editing begins, when it ends and when return is pressed.
 */
#pragma once

#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/TextInput.h"

namespace platform::ui {

class TextField;

// Every hook has a default: the should-questions answer true and the did-notices do nothing, so a
// delegate overrides only what it needs.
class TextFieldDelegate {
 public:
  virtual ~TextFieldDelegate() = default;
  virtual bool textFieldShouldBeginEditing(TextField& f) {
    (void)f;
    return true;
  }
  virtual void textFieldDidBeginEditing(TextField& f) { (void)f; }
  virtual bool textFieldShouldEndEditing(TextField& f) {
    (void)f;
    return true;
  }
  virtual void textFieldDidEndEditing(TextField& f) { (void)f; }
  virtual bool textFieldShouldReturn(TextField& f) {
    (void)f;
    return true;
  }
};

enum class TextBorderStyle { None, Line, Bezel, RoundedRect };

// A one-line text field: tap to edit (first responder), typed keys change
// the text and send EditingChanged; the delegate hears begin/end/return.
class TextField : public Control, public TextInput {
 public:
  explicit TextField(const Rect& frame = {}) : Control(frame) {}

  const std::string& text() const { return text_; }
  // Replaces the text without sending EditingChanged, unlike insertText and deleteBackward.
  void setText(const std::string& t) { text_ = t; }
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(const std::string& p) { placeholder_ = p; }
  Font font = Font::systemFontOfSize(17);
  Color textColor = Color::blackColor();
  TextAlignment textAlignment = TextAlignment::Left;
  TextBorderStyle borderStyle = TextBorderStyle::None;
  // Held weakly: the field never keeps its delegate alive, and each call locks it and skips the
  // call once the delegate is gone.
  void setDelegate(WeakRef<TextFieldDelegate> d) { delegate_ = std::move(d); }

  // A disabled field cannot begin editing, so becomeFirstResponder fails for it.
  bool canBecomeFirstResponder() const override { return isEnabled(); }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  void forceResignFirstResponder() override;
  void insertText(const std::string& text) override;
  void deleteBackward() override;
  void pressReturnKey() override;

 protected:
  void tappedAt(Point) override { becomeFirstResponder(); }

 public:
  void drawContent(GraphicsContext& ctx) override;
  // The outline falls back to the placeholder when nothing is typed, the same choice drawContent
  // makes.
  std::string outlineText() const override { return text_.empty() ? placeholder_ : text_; }

 private:
  std::string text_, placeholder_;
  WeakRef<TextFieldDelegate> delegate_;
  // True only while textFieldShouldEndEditing runs inside resignFirstResponder.
  bool resigning_ = false;
};

}  // namespace platform::ui
