#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Object.h"

namespace platform::ui {

class AlertView;

class AlertViewDelegate {
 public:
  virtual ~AlertViewDelegate() = default;
  virtual void alertView_clickedButtonAtIndex(AlertView& alert, int buttonIndex) {
    (void)alert;
    (void)buttonIndex;
  }
  virtual void alertView_didDismissWithButtonIndex(AlertView& alert, int buttonIndex) {
    (void)alert;
    (void)buttonIndex;
  }
};

// A modal message: title, message, a cancel button (index 0 when present)
// and other buttons after it. `show` puts it in the Presentation registry,
// which keeps it alive until a button dismisses it; the delegate (weak)
// hears which button was pressed. Main thread.
class AlertView : public Object {
 public:
  AlertView(std::string title, std::string message, WeakRef<AlertViewDelegate> delegate,
            std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles = {});

  const std::string& title() const { return title_; }
  const std::string& message() const { return message_; }
  int tag = 0;
  int numberOfButtons() const { return static_cast<int>(buttons_.size()); }
  std::string buttonTitleAtIndex(int index) const;
  int cancelButtonIndex() const { return cancelIndex_; }
  int addButtonWithTitle(const std::string& title);
  bool isVisible() const { return visible_; }
  const WeakRef<AlertViewDelegate>& delegate() const { return delegate_; }

  void show();
  // Dismisses as a press of the button does: clicked, then did-dismiss.
  void dismissWithClickedButtonIndex_animated(int index, bool animated);

  // "提示 / message [YES]" for outlines and test messages.
  std::string describe() const;

 private:
  std::string title_, message_;
  WeakRef<AlertViewDelegate> delegate_;
  std::vector<std::string> buttons_;
  int cancelIndex_ = -1;
  bool visible_ = false;
};

}  // namespace platform::ui
