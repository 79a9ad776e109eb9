#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/View.h"

namespace platform::ui {

class TabBarController;

// What a screen shows as its tab: title, image, selected image, badge.
class TabBarItem : public Object {
 public:
  std::string title;
  std::shared_ptr<Image> image;
  std::shared_ptr<Image> selectedImage;
  std::optional<std::string> badgeValue;
  int tag = 0;
};

// The bar of tabs at the foot of a tab bar controller (49 points high): one
// item per tab, evenly spread; a tap on an item selects that tab as the
// rider would (the controller's delegate is asked and told). Owned by its
// controller's view.
class TabBar : public View {
 public:
  static constexpr double kHeight = 49;
  explicit TabBar(std::weak_ptr<TabBarController> owner);

  std::optional<Color> tintColor;
  // The tab under a point of the bar, if any.
  std::optional<int> itemIndexAt(Point p) const;

  void touchesBegan_withEvent(const TouchSet& touches, const Event* event) override;
  void touchesEnded_withEvent(const TouchSet& touches, const Event* event) override;
  void drawContent(GraphicsContext& ctx) override;
  std::string outlineText() const override;

 private:
  std::weak_ptr<TabBarController> owner_;
  std::optional<int> touched_;
};

}  // namespace platform::ui
