/*
 * Lays out a toolbar's bar button items from left to right. Fixed spaces take their own width, and
 * buttons take the width of their bar view. Flexible spaces share equally whatever width remains
 * after the margins, gaps and other items. Each layout adds the item views it needs as subviews
 * and removes the views it placed before that are no longer used. The background is filled
 * according to the bar style and the translucent flag.
 */
#include "platform/ui/Toolbar.h"

#include <algorithm>

namespace platform::ui {

Toolbar::Toolbar(const Rect& frame) : View(frame) {}

void Toolbar::setItems_animated(std::vector<std::shared_ptr<BarButtonItem>> items, bool) {
  items_ = std::move(items);
  layoutSubviews();
}

void Toolbar::layoutSubviews() {
  const double margin = 8, gap = 8, h = frame().height();
  int flexible = 0;
  double used = 0;
  std::vector<std::shared_ptr<View>> views;
  for (auto& item : items_) {
    if (item->systemItem() == BarButtonSystemItem::FlexibleSpace) {
      ++flexible;
      // A null entry keeps views index-aligned with items_ for the second pass.
      views.push_back(nullptr);
      continue;
    }
    if (item->systemItem() == BarButtonSystemItem::FixedSpace) {
      used += item->width();
      views.push_back(nullptr);
      continue;
    }
    // An item with no tint of its own takes the bar's tint before its view is fetched.
    if (tintColor && !item->tintColor()) item->setTintColor(*tintColor);
    auto v = item->barView();
    used += v->frame().width();
    views.push_back(v);
  }
  const int gaps = static_cast<int>(items_.size()) > 1 ? static_cast<int>(items_.size()) - 1 : 0;
  // Example: width 320 holding a 60-wide button, a flexible space and another 60-wide button: 320
  // - 16 - 120 - 16 = 168. The flexible space gets 168, the first button sits at x 8 and the
  // second at 252, so it ends at 312, which is the right margin.
  const double room = std::max(0.0, frame().width() - 2 * margin - used - gap * gaps);
  const double flex = flexible > 0 ? room / flexible : 0;
  double x = margin;
  for (size_t i = 0; i < items_.size(); ++i) {
    auto& item = items_[i];
    if (auto& v = views[i]) {
      const Size s = v->frame().size;
      v->setFrame({x, (h - s.height) / 2, s.width, s.height});
      x += s.width;
    } else {
      x += item->systemItem() == BarButtonSystemItem::FlexibleSpace ? flex : item->width();
    }
    x += gap;
  }
  for (auto& old : placed_)
    if (std::find(views.begin(), views.end(), old) == views.end()) old->removeFromSuperview();
  placed_.clear();
  for (auto& v : views)
    if (v) {
      if (v->superview().get() != this) addSubview(v);
      placed_.push_back(v);
    }
}

void Toolbar::drawContent(GraphicsContext& ctx) {
  // Both Black and BlackTranslucent draw black. Transparency comes only from the separate
  // translucent flag.
  const bool black = barStyle != BarStyle::Default;
  ctx.setFillColor(black ? Color::rgba(0, 0, 0, translucent ? 0.75 : 1)
                         : Color::rgb255(247, 247, 247, translucent ? 0.9 : 1));
  ctx.fillRect({0, 0, frame().width(), frame().height()});
}

}  // namespace platform::ui
