/*
 * A row of tabs that reads its items and selection from the owning tab bar controller on each use,
 * through a weak pointer. Touch handling maps points to tab indices and selects a tab only when
 * the touch ends on the tab where it began. Drawing and the outline mark the selected tab.
 */
#include "platform/ui/TabBar.h"

#include <algorithm>

#include "platform/ui/TabBarController.h"

namespace platform::ui {

TabBar::TabBar(std::weak_ptr<TabBarController> owner) : owner_(std::move(owner)) {
  setBackgroundColor(Color::rgb255(247, 247, 247));
}

std::optional<int> TabBar::itemIndexAt(Point p) const {
  auto owner = owner_.lock();
  // Returns no tab when the owner is gone, there are no tabs, or the point lies outside the
  // bounds.
  if (!owner || owner->viewControllers().empty() || !bounds().contains(p)) return std::nullopt;
  const int n = static_cast<int>(owner->viewControllers().size());
  // Example: width 320 with 4 tabs gives 80-point items, so x 250 maps to tab 3.
  const int i = static_cast<int>(p.x / (frame().width() / n));
  return std::clamp(i, 0, n - 1);
}

void TabBar::touchesBegan_withEvent(const TouchSet& touches, const Event*) {
  // Remembers the tab under the first touch for touchesEnded to compare.
  touched_ = touches.empty() ? std::nullopt : itemIndexAt(touches.front().locationInView(this));
}

void TabBar::touchesEnded_withEvent(const TouchSet& touches, const Event*) {
  auto began = touched_;
  touched_.reset();
  // A touch that moved to another tab, or off the bar, selects nothing.
  if (!began || touches.empty() || itemIndexAt(touches.front().locationInView(this)) != began) return;
  if (auto owner = owner_.lock()) owner->selectTabAsRider(*began);
}

std::string TabBar::outlineText() const {
  auto owner = owner_.lock();
  if (!owner) return {};
  std::string out;
  for (size_t i = 0; i < owner->viewControllers().size(); ++i) {
    const auto& title = owner->viewControllers()[i]->tabBarItem()->title;
    if (!out.empty()) out += " | ";
    out += static_cast<int>(i) == owner->selectedIndex() ? "[" + title + "]" : title;
  }
  return out;
}

void TabBar::drawContent(GraphicsContext& ctx) {
  ctx.setFillColor(Color::rgb255(178, 178, 178));
  // A half-point gray line across the top edge.
  ctx.fillRect({0, 0, frame().width(), 0.5});
  auto owner = owner_.lock();
  if (!owner || owner->viewControllers().empty()) return;
  const auto& tabs = owner->viewControllers();
  const double w = frame().width() / static_cast<double>(tabs.size());
  const Color selectedColor = tintColor.value_or(Color::rgb255(0, 122, 255));
  for (size_t i = 0; i < tabs.size(); ++i) {
    auto item = tabs[i]->tabBarItem();
    const bool selected = static_cast<int>(i) == owner->selectedIndex();
    const double x = w * static_cast<double>(i);
    // The selected image is used only when one is set.
    auto img = selected && item->selectedImage ? item->selectedImage : item->image;
    if (img) {
      Size s = img->size();
      // Tall images are scaled to 30 points high, keeping their aspect: 60x60 becomes 30x30.
      // Smaller images are left as they are.
      if (s.height > 30) s = {s.width * 30 / s.height, 30};
      // Unselected tabs draw their image at 0.55 alpha.
      ctx.drawImage(*img, {x + (w - s.width) / 2, 3, s.width, s.height}, selected ? 1.0 : 0.55);
    }
    platform::TextStyle style{Font::systemFontOfSize(10),    selected ? selectedColor : Color::grayColor(),
                              TextAlignment::Center,         1,
                              LineBreakMode::TruncatingTail, false};
    ctx.drawText(item->title, {x, 34, w, 14}, style);
  }
}

}  // namespace platform::ui
