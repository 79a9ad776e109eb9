#pragma once

#include <string>
#include <vector>

#include "platform/ui/Control.h"

namespace platform::ui {

// A row of segments; a tap selects the segment under it and sends
// ValueChanged (-1 means none is selected).
class SegmentedControl : public Control {
 public:
  explicit SegmentedControl(std::vector<std::string> items = {}) : items_(std::move(items)) {}

  int numberOfSegments() const { return static_cast<int>(items_.size()); }
  std::string titleForSegmentAtIndex(int i) const;
  void setTitle_forSegmentAtIndex(const std::string& title, int i);
  void insertSegmentWithTitle_atIndex_animated(const std::string& title, int i, bool animated);
  int selectedSegmentIndex() const { return selected_; }
  void setSelectedSegmentIndex(int i) { selected_ = (i >= 0 && i < numberOfSegments()) ? i : -1; }
  std::optional<Color> tintColor;
  bool momentary = false;

  void drawContent(GraphicsContext& ctx) override;
  std::string outlineText() const override;

 protected:
  void tappedAt(Point p) override;

 private:
  std::vector<std::string> items_;
  int selected_ = -1;
};

// An on/off switch; a tap flips it and sends ValueChanged.
class Switch : public Control {
 public:
  explicit Switch(const Rect& frame = {0, 0, 51, 31}) : Control(Rect(frame.origin, {51, 31})) {}
  bool isOn() const { return on_; }
  void setOn_animated(bool on, bool animated) {
    (void)animated;
    on_ = on;
  }
  std::optional<Color> onTintColor;

  void drawContent(GraphicsContext& ctx) override;
  std::string outlineText() const override { return on_ ? "on" : "off"; }

 protected:
  void tappedAt(Point) override;

 private:
  bool on_ = false;
};

// Dots for the pages of a paged scroll view; a tap left or right of the
// current dot moves one page and sends ValueChanged.
class PageControl : public Control {
 public:
  using Control::Control;
  int numberOfPages = 0;
  int currentPage = 0;
  bool hidesForSinglePage = false;
  Color pageIndicatorTintColor = Color::white(1, 0.5);
  Color currentPageIndicatorTintColor = Color::whiteColor();

  void drawContent(GraphicsContext& ctx) override;
  std::string outlineText() const override;

 protected:
  void tappedAt(Point p) override;
};

}  // namespace platform::ui
