/*
 * Turns a bar button item into the view a navigation bar or toolbar shows. When the item has a
 * custom view, that view is used. Otherwise one lazily made button is restyled from the item's
 * current title, style, tint, enabled flag and width on every call. System items get a worded
 * title or a bundle icon through two lookups, and the button's touch-up-inside reaches press,
 * which runs the stored action.
 */
#include "platform/ui/BarButtonItem.h"

#include "platform/graphics/Bundle.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"

namespace platform::ui {

namespace {
// The items the platform writes as words, in the rider's language; every
// other item is an icon.
std::string systemTitle(BarButtonSystemItem item) {
  // Items without a word, including the icon items and the two spaces, get an empty title.
  switch (item) {
    case BarButtonSystemItem::Done: return "完成";
    case BarButtonSystemItem::Cancel: return "取消";
    case BarButtonSystemItem::Edit: return "编辑";
    case BarButtonSystemItem::Save: return "存储";
    default: return "";
  }
}

// The bundle image of an icon item ("" for the worded items and the spaces).
std::string systemImageName(BarButtonSystemItem item) {
  // The names are looked up as png resources of the bundle in barView; the worded items and both
  // spaces fall to the empty default and get no image.
  switch (item) {
    case BarButtonSystemItem::Add: return "bar_add";
    case BarButtonSystemItem::Compose: return "bar_compose";
    case BarButtonSystemItem::Reply: return "bar_reply";
    case BarButtonSystemItem::Share: return "bar_action";
    case BarButtonSystemItem::Organize: return "bar_organize";
    case BarButtonSystemItem::Bookmarks: return "bar_bookmarks";
    case BarButtonSystemItem::Search: return "bar_search";
    case BarButtonSystemItem::Refresh: return "bar_refresh";
    case BarButtonSystemItem::Stop: return "bar_stop";
    case BarButtonSystemItem::Camera: return "bar_camera";
    case BarButtonSystemItem::Trash: return "bar_trash";
    case BarButtonSystemItem::Play: return "bar_play";
    case BarButtonSystemItem::Pause: return "bar_pause";
    case BarButtonSystemItem::Rewind: return "bar_rewind";
    case BarButtonSystemItem::FastForward: return "bar_fastforward";
    default: return "";
  }
}

// The icons are drawn at twice the scale of a point.
constexpr double kIconScale = 2.0;
}  // namespace

BarButtonItem::BarButtonItem(std::string title, BarButtonItemStyle style, Action action)
    : title_(std::move(title)), style_(style), action_(std::move(action)) {}

BarButtonItem::BarButtonItem(BarButtonSystemItem item, Action action)
    : title_(systemTitle(item)), system_(item), action_(std::move(action)) {}

BarButtonItem::BarButtonItem(std::shared_ptr<View> customView) : custom_(std::move(customView)) {}

void BarButtonItem::press() {
  if (!enabled_ || !action_) return;
  // When the item is owned by a shared_ptr, this reference keeps it alive while the action runs,
  // even if the action drops the last other owner. The action is copied so that a setAction call
  // from inside it does not destroy the function being run.
  auto keep = weak_from_this().lock();
  auto action = action_;
  action(this);
}

std::shared_ptr<View> BarButtonItem::barView() {
  if (custom_) return custom_;
  // The button is made once and reused, so repeated calls keep a single target registration.
  if (!button_) {
    button_ = std::make_shared<Button>(ButtonType::System);
    button_->addTarget(weakCall(this, &BarButtonItem::press), ControlEvent::TouchUpInside);
  }
  button_->setTitle_forState(title_, ControlState::Normal);
  // The icon is loaded only while the button has no normal image, so later calls don't reload the
  // file; a missing resource just leaves the button without an image.
  if (system_ && !button_->imageForState(ControlState::Normal))
    if (const std::string name = systemImageName(*system_); !name.empty())
      if (auto path = Bundle::pathForResource(name, "png"))
        button_->setImage_forState(Image::fromFile(*path, kIconScale), ControlState::Normal);
  // Done style gets the bold font and all other styles the regular one, both at size 17.
  button_->titleLabel()->setFont(style_ == BarButtonItemStyle::Done ? Font::boldSystemFontOfSize(17)
                                                                    : Font::systemFontOfSize(17));
  if (tint_) button_->setTitleColor_forState(*tint_, ControlState::Normal);
  button_->setEnabled(enabled_);
  Size s = button_->sizeThatFits({});
  // A positive fixed width wins. Otherwise the fitted width is floored at 44, e.g. a fitted width
  // of 30 gives 44 and one of 60 gives 60. The height is always 30.
  button_->setFrame({0, 0, width_ > 0 ? width_ : std::max(44.0, s.width), 30});
  return button_;
}

}  // namespace platform::ui
