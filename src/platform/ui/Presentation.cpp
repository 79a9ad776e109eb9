/*
 * Keeps the process-wide record of presented alerts and progress overlays. Alerts are held
 * strongly while on show, and each showing adds a history record that is found again by the
 * alert's address when it is dismissed. Overlays are held weakly, so one drops out once its owner
 * lets it go.
 */
#include "platform/ui/Presentation.h"

#include <algorithm>

#include "platform/ui/AlertView.h"
#include "platform/ui/ProgressHUD.h"

namespace platform::ui {

Presentation& Presentation::shared() {
  static Presentation p;
  return p;
}

void Presentation::reset() {
  alerts_.clear();
  history_.clear();
  historyKeys_.clear();
  overlays_.clear();
}

void Presentation::alertShown(const std::shared_ptr<AlertView>& alert) {
  alerts_.push_back(alert);
  // The record starts with pressed at -1 and copies the button titles now, so the history keeps
  // them after the alert is gone.
  Record r{alert->title(), alert->message(), {}, -1};
  for (int i = 0; i < alert->numberOfButtons(); ++i) r.buttons.push_back(alert->buttonTitleAtIndex(i));
  history_.push_back(std::move(r));
  // historyKeys_ runs parallel to history_: index i of each belongs to the same showing.
  historyKeys_.push_back(alert.get());
}

void Presentation::alertDismissed(const AlertView* alert, int index) {
  // The search runs from the newest record, so the answer goes to the latest unanswered showing of
  // this alert.
  for (size_t i = historyKeys_.size(); i-- > 0;)
    if (historyKeys_[i] == alert && history_[i].pressed < 0) {
      history_[i].pressed = index;
      break;
    }
  alerts_.erase(std::remove_if(alerts_.begin(), alerts_.end(), [alert](const auto& a) { return a.get() == alert; }),
                alerts_.end());
}

bool Presentation::pressAlertButton(int index) {
  auto alert = frontAlert();
  if (!alert || index < 0 || index >= alert->numberOfButtons()) return false;
  alert->dismissWithClickedButtonIndex_animated(index, true);
  return true;
}

bool Presentation::pressAlertButton(const std::string& title) {
  auto alert = frontAlert();
  if (!alert) return false;
  // With repeated titles, the lowest index wins.
  for (int i = 0; i < alert->numberOfButtons(); ++i)
    if (alert->buttonTitleAtIndex(i) == title) return pressAlertButton(i);
  return false;
}

void Presentation::overlayCreated(const std::shared_ptr<ProgressHUD>& hud) {
  overlays_.erase(std::remove_if(overlays_.begin(), overlays_.end(), [](const auto& w) { return w.expired(); }),
                  overlays_.end());
  // An overlay shown again is still the one overlay.
  for (const auto& w : overlays_)
    if (w.lock() == hud) return;
  overlays_.push_back(hud);
}

std::vector<std::shared_ptr<ProgressHUD>> Presentation::visibleOverlays() const {
  std::vector<std::shared_ptr<ProgressHUD>> out;
  for (auto& w : overlays_)
    if (auto hud = w.lock(); hud && hud->isShowing() && hud->superview() && !hud->isHidden()) out.push_back(hud);
  return out;
}

}  // namespace platform::ui
