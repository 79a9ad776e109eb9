/*
 * Holds an alert's texts and button titles, and through show and dismiss keeps its visibility in
 * step with the shared Presentation registry, passing the pressed index on to a weak delegate.
 */
#include "platform/ui/AlertView.h"

#include "platform/ui/Presentation.h"

namespace platform::ui {

AlertView::AlertView(std::string title, std::string message, WeakRef<AlertViewDelegate> delegate,
                     std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : title_(std::move(title)), message_(std::move(message)), delegate_(std::move(delegate)) {
  // Without a cancel title, cancelIndex_ stays -1 and the other buttons start at index 0.
  if (cancelButtonTitle) {
    cancelIndex_ = 0;
    buttons_.push_back(*cancelButtonTitle);
  }
  for (auto& b : otherButtonTitles) buttons_.push_back(std::move(b));
}

std::string AlertView::buttonTitleAtIndex(int index) const {
  if (index < 0 || index >= numberOfButtons()) return {};
  return buttons_[static_cast<size_t>(index)];
}

int AlertView::addButtonWithTitle(const std::string& title) {
  buttons_.push_back(title);
  // For example, with a cancel button and two others, the new button gets index 3.
  return numberOfButtons() - 1;
}

void AlertView::show() {
  if (visible_) return;
  auto me = sharedThis(this);
  if (!me) return;
  visible_ = true;
  Presentation::shared().alertShown(me);
}

void AlertView::dismissWithClickedButtonIndex_animated(int index, bool) {
  auto me = sharedThis(this);
  // me keeps the alert alive through the delegate calls even after the registry lets it go; a
  // second dismiss finds visible_ false and does nothing.
  if (!me || !visible_) return;
  visible_ = false;
  Presentation::shared().alertDismissed(me.get(), index);
  if (auto d = delegate_.lock()) d->alertView_clickedButtonAtIndex(*this, index);
  if (auto d = delegate_.lock()) d->alertView_didDismissWithButtonIndex(*this, index);
}

std::string AlertView::describe() const {
  std::string out = title_ + " / " + message_;
  for (auto& b : buttons_) out += " [" + b + "]";
  return out;
}

}  // namespace platform::ui
