#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform::ui {

class AlertView;
class ProgressHUD;

// What is presented over the screens: the alerts on show (oldest first; the
// last is in front) and every alert shown since the last reset, and the
// progress overlays. Tests read it and answer alerts through it.
// Process-wide; main thread.
class Presentation {
 public:
  struct Record {
    std::string title, message;
    std::vector<std::string> buttons;
    int pressed = -1;  // -1 while on show
  };

  static Presentation& shared();

  std::vector<std::shared_ptr<AlertView>> visibleAlerts() const { return alerts_; }
  std::shared_ptr<AlertView> frontAlert() const { return alerts_.empty() ? nullptr : alerts_.back(); }
  const std::vector<Record>& alertHistory() const { return history_; }
  // Presses button `index` of the front alert; false when none is shown or
  // the index is not one of its buttons.
  bool pressAlertButton(int index);
  bool pressAlertButton(const std::string& title);

  // Overlays that are shown and attached to a view.
  std::vector<std::shared_ptr<ProgressHUD>> visibleOverlays() const;

  void reset();

  // Called by AlertView and ProgressHUD.
  void alertShown(const std::shared_ptr<AlertView>& alert);
  void alertDismissed(const AlertView* alert, int index);
  void overlayCreated(const std::shared_ptr<ProgressHUD>& hud);

 private:
  std::vector<std::shared_ptr<AlertView>> alerts_;
  std::vector<const AlertView*> historyKeys_;
  std::vector<Record> history_;
  std::vector<std::weak_ptr<ProgressHUD>> overlays_;
};

}  // namespace platform::ui
