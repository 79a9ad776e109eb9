#include "platform/ui/BarButtonItem.h"

#include "platform/ui/Button.h"

namespace platform::ui {

namespace {
std::string systemTitle(BarButtonSystemItem item) {
  switch (item) {
    case BarButtonSystemItem::Done: return "Done";
    case BarButtonSystemItem::Cancel: return "Cancel";
    case BarButtonSystemItem::Edit: return "Edit";
    case BarButtonSystemItem::Save: return "Save";
    case BarButtonSystemItem::Add: return "+";
    case BarButtonSystemItem::Search: return "Search";
    case BarButtonSystemItem::Refresh: return "Refresh";
    case BarButtonSystemItem::Stop: return "Stop";
    case BarButtonSystemItem::Trash: return "Trash";
    case BarButtonSystemItem::FlexibleSpace:
    case BarButtonSystemItem::FixedSpace: return "";
    default: return "Action";
  }
}
}  // namespace

BarButtonItem::BarButtonItem(std::string title, BarButtonItemStyle style, Action action)
    : title_(std::move(title)), style_(style), action_(std::move(action)) {}

BarButtonItem::BarButtonItem(BarButtonSystemItem item, Action action)
    : title_(systemTitle(item)), system_(item), action_(std::move(action)) {}

BarButtonItem::BarButtonItem(std::shared_ptr<View> customView) : custom_(std::move(customView)) {}

void BarButtonItem::press() {
  if (!enabled_ || !action_) return;
  auto keep = weak_from_this().lock();
  auto action = action_;
  action(this);
}

std::shared_ptr<View> BarButtonItem::barView() {
  if (custom_) return custom_;
  if (!button_) {
    button_ = std::make_shared<Button>(ButtonType::System);
    button_->addTarget(weakCall(this, &BarButtonItem::press), ControlEvent::TouchUpInside);
  }
  button_->setTitle_forState(title_, ControlState::Normal);
  button_->titleLabel()->setFont(style_ == BarButtonItemStyle::Done ? Font::boldSystemFontOfSize(17)
                                                                     : Font::systemFontOfSize(17));
  if (tint_) button_->setTitleColor_forState(*tint_, ControlState::Normal);
  button_->setEnabled(enabled_);
  Size s = button_->sizeThatFits({});
  button_->setFrame({0, 0, width_ > 0 ? width_ : std::max(44.0, s.width), 30});
  return button_;
}

}  // namespace platform::ui
