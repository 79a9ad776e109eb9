#pragma once

#include <memory>
#include <string>

#include "platform/ui/TextInput.h"
#include "platform/ui/View.h"

namespace platform::ui {

class SearchBar;
class SearchDisplayController;

class SearchBarDelegate {
 public:
  virtual ~SearchBarDelegate() = default;
  virtual bool searchBarShouldBeginEditing(SearchBar& bar) {
    (void)bar;
    return true;
  }
  virtual void searchBarTextDidBeginEditing(SearchBar& bar) { (void)bar; }
  virtual bool searchBarShouldEndEditing(SearchBar& bar) {
    (void)bar;
    return true;
  }
  virtual void searchBarTextDidEndEditing(SearchBar& bar) { (void)bar; }
  virtual void searchBar_textDidChange(SearchBar& bar, const std::string& text) {
    (void)bar;
    (void)text;
  }
  virtual void searchBarSearchButtonClicked(SearchBar& bar) { (void)bar; }
  virtual void searchBarCancelButtonClicked(SearchBar& bar) { (void)bar; }
};

// A search field with a placeholder, tint colours and a cancel button. A tap
// makes it the first responder (should-begin, then did-begin); each typed
// key changes the text and tells the delegate searchBar_textDidChange;
// resigning asks searchBarShouldEndEditing (a nested resign from inside
// that answer is ignored), then tells did-end. A search display controller
// on the bar hears the same events after the delegate.
class SearchBar : public View, public TextInput {
 public:
  explicit SearchBar(const Rect& frame = {});

  const std::string& text() const { return text_; }
  // Sets the text without telling the delegate (as code does).
  void setText(const std::string& t) { text_ = t; }
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(const std::string& p) { placeholder_ = p; }
  std::optional<Color> tintColor, barTintColor;
  bool showsCancelButton = false;
  void setShowsCancelButton_animated(bool show, bool animated) {
    (void)animated;
    showsCancelButton = show;
  }
  void setDelegate(WeakRef<SearchBarDelegate> d) { delegate_ = std::move(d); }
  const WeakRef<SearchBarDelegate>& delegate() const { return delegate_; }

  bool canBecomeFirstResponder() const override { return true; }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  void forceResignFirstResponder() override;

  void insertText(const std::string& text) override;
  void deleteBackward() override;
  void pressReturnKey() override;
  // Replaces the whole text as one edit (a paste, or clearing the field).
  void replaceText(const std::string& text);
  void tapCancelButton();
  // Where the cancel button ("取消") is drawn and taken, in the bar's bounds,
  // while it shows.
  Rect cancelButtonRect() const { return {frame().width() - 60, 0, 56, frame().height()}; }

  void touchesBegan_withEvent(const TouchSet&, const Event*) override {}
  void touchesEnded_withEvent(const TouchSet& touches, const Event* event) override;
  void drawContent(GraphicsContext& ctx) override;
  std::string outlineText() const override { return text_.empty() ? placeholder_ : text_; }

 private:
  friend class SearchDisplayController;
  void textChanged();
  std::string text_, placeholder_;
  WeakRef<SearchBarDelegate> delegate_;
  std::weak_ptr<SearchDisplayController> display_;
  bool resigning_ = false;
};

}  // namespace platform::ui
