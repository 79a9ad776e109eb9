#pragma once

#include <memory>

#include "platform/graphics/Geometry.h"
#include "platform/ui/View.h"

namespace platform::ui {
class AlertView;
}

namespace app {

// The front alert as the rider sees it over the screen: the screen dimmed,
// and a box with the title, the message and one button per alert button (two
// side by side, more stacked, as the phone lays them out). A picture and a
// hit target only: pressing goes through the alert itself. Made by the
// ScreenDriver whenever the front alert changes; main thread.
class AlertPanel {
 public:
  AlertPanel(const platform::ui::AlertView& alert, platform::Size screen);

  // The dimmed cover with the box, the size of the screen.
  std::shared_ptr<platform::ui::View> view() const { return cover_; }
  const platform::ui::AlertView* alert() const { return alert_; }
  // The index of the alert button at a screen point; -1 for none.
  int buttonAt(platform::Point p) const;

 private:
  const platform::ui::AlertView* alert_;
  std::shared_ptr<platform::ui::View> cover_;
};

}  // namespace app
