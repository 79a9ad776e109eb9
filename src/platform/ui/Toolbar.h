#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/View.h"

namespace platform::ui {

enum class BarStyle { Default = 0, Black = 1, BlackTranslucent = 2 };

// A bar of bar button items (buttons, fixed and flexible spaces) laid out
// from left to right: flexible spaces share the room that the other items
// leave. A bar style (light or black, translucent) and a tint colour for the
// item titles. Main thread; owned like any view, and it owns its items.
class Toolbar : public View {
 public:
  explicit Toolbar(const Rect& frame = {0, 0, 320, 44});

  BarStyle barStyle = BarStyle::Default;
  bool translucent = false;
  std::optional<Color> tintColor;

  void setItems_animated(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated);
  const std::vector<std::shared_ptr<BarButtonItem>>& items() const { return items_; }

  void layoutSubviews() override;
  void drawContent(GraphicsContext& ctx) override;

 private:
  std::vector<std::shared_ptr<BarButtonItem>> items_;
  std::vector<std::shared_ptr<View>> placed_;
};

}  // namespace platform::ui
