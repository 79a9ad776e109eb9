#pragma once

#include <memory>
#include <vector>

#include "platform/ui/View.h"

namespace platform::ui {

class Button;
class Label;
class NavigationController;

// The bar at the top of a navigation controller (44 points under the
// 20-point status bar): shows the top screen's navigation item (title or
// title view, left and right items) and, when the item has no left item, a
// back button to the screen below. Its subviews are rebuilt at each layout
// pass. Owned by its navigation controller's view.
class NavigationBar : public View {
 public:
  static constexpr double kHeight = 44;
  explicit NavigationBar(std::weak_ptr<NavigationController> owner);

  std::optional<Color> tintColor;
  std::optional<Color> barTintColor;

  void layoutSubviews() override;
  void drawContent(GraphicsContext& ctx) override;
  // The back button while one is shown (for drivers and tests).
  std::shared_ptr<Button> backButton() const { return back_; }

 private:
  std::weak_ptr<NavigationController> owner_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<Button> back_;
  std::vector<std::shared_ptr<View>> placed_;
};

}  // namespace platform::ui
