#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Object.h"

namespace platform::ui {

class Button;
class View;

enum class BarButtonItemStyle { Plain, Bordered, Done };
enum class BarButtonSystemItem {
  Done,
  Cancel,
  Edit,
  Save,
  Add,
  FlexibleSpace,
  FixedSpace,
  Compose,
  Reply,
  Share,
  Organize,
  Bookmarks,
  Search,
  Refresh,
  Stop,
  Camera,
  Trash,
  Play,
  Pause,
  Rewind,
  FastForward
};

// A button of a navigation bar or toolbar: a title and style, a system item
// (the worded ones in the rider's language, the others drawn as icons from
// the bundle's "bar_" images, never an English word), or a custom view; target/action fired when pressed. Main thread;
// owned by its navigation item.
class BarButtonItem : public Object {
 public:
  BarButtonItem(std::string title, BarButtonItemStyle style, Action action = {});
  BarButtonItem(BarButtonSystemItem item, Action action = {});
  explicit BarButtonItem(std::shared_ptr<View> customView);

  const std::string& title() const { return title_; }
  void setTitle(std::string t) { title_ = std::move(t); }
  BarButtonItemStyle style() const { return style_; }
  void setStyle(BarButtonItemStyle s) { style_ = s; }
  std::optional<BarButtonSystemItem> systemItem() const { return system_; }
  std::shared_ptr<View> customView() const { return custom_; }
  void setAction(Action a) { action_ = std::move(a); }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool on) { enabled_ = on; }
  std::optional<Color> tintColor() const { return tint_; }
  void setTintColor(std::optional<Color> c) { tint_ = c; }
  double width() const { return width_; }
  void setWidth(double w) { width_ = w; }
  bool isSpace() const {
    return system_ == BarButtonSystemItem::FlexibleSpace || system_ == BarButtonSystemItem::FixedSpace;
  }

  // Fires the action, as a tap on the item does (nothing when disabled).
  void press();
  // The view that stands for the item in a bar: its custom view, or a button.
  std::shared_ptr<View> barView();

 private:
  std::string title_;
  BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
  std::optional<BarButtonSystemItem> system_;
  std::shared_ptr<View> custom_;
  std::shared_ptr<Button> button_;
  Action action_;
  bool enabled_ = true;
  std::optional<Color> tint_;
  double width_ = 0;
};

// What a controller shows in the navigation bar while it is on top: a title
// or a title view, left and right bar button items, the back item.
class NavigationItem : public Object {
 public:
  std::optional<std::string> title;
  std::shared_ptr<View> titleView;
  std::shared_ptr<BarButtonItem> leftBarButtonItem;
  std::shared_ptr<BarButtonItem> rightBarButtonItem;
  std::shared_ptr<BarButtonItem> backBarButtonItem;
  bool hidesBackButton = false;

  void setLeftBarButtonItem_animated(std::shared_ptr<BarButtonItem> item, bool animated) {
    (void)animated;
    leftBarButtonItem = std::move(item);
  }
  void setRightBarButtonItem_animated(std::shared_ptr<BarButtonItem> item, bool animated) {
    (void)animated;
    rightBarButtonItem = std::move(item);
  }
};

}  // namespace platform::ui
