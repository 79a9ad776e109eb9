/*
 * Scrolling state for a scroll view: the content offset is the bounds origin, and each change of
 * it is reported to the weakly held delegate. The nearest and furthest offsets come from the
 * content size, the frame and the content and bar insets added together. drag moves the offset in
 * equal steps inside those limits and tells the delegate when the drag begins and ends. With
 * paging on, it then snaps to the nearest whole page and reports the end of deceleration.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Control.h"

namespace platform::ui {

// Takes the offset as given, with no clamping, and ignores the animated flag.
void ScrollView::setContentOffset(Point p, bool) {
  boundsOrigin_ = p;
  // Holds a strong reference so the view outlives the delegate's callback.
  auto keep = weak_from_this().lock();
  if (auto d = delegate_.lock()) d->scrollViewDidScroll(*this);
}

// Returns true for any view that is not a Control, so a drag can take its touch.
bool ScrollView::touchesShouldCancelInContentView(View& view) { return dynamic_cast<Control*>(&view) == nullptr; }

EdgeInsets ScrollView::adjustedContentInset() const {
  return {inset_.top + barInsets_.top, inset_.left + barInsets_.left, inset_.bottom + barInsets_.bottom,
          inset_.right + barInsets_.right};
}

Point ScrollView::minContentOffset() const {
  const EdgeInsets in = adjustedContentInset();
  return {-in.left, -in.top};
}

// Example: content height 1000, frame height 400, top inset 64 gives y = max(-64, 600) = 600.
// Content height 300 gives max(-64, -100) = -64, the same as the minimum, so it cannot scroll.
Point ScrollView::maxContentOffset() const {
  const EdgeInsets in = adjustedContentInset();
  return {std::max(-in.left, contentSize_.width + in.right - frame().width()),
          std::max(-in.top, contentSize_.height + in.bottom - frame().height())};
}

void ScrollView::drag(Point translation, int steps) {
  if (!scrollEnabled_) return;
  auto keep = weak_from_this().lock();
  // Each step is computed from the start offset rather than from the previous step. Translation y
  // 90 in 3 steps gives start-30, start-60, start-90, each clamped and each reported as a scroll.
  steps = std::max(1, steps);
  const Point start = contentOffset(), low = minContentOffset(), limit = maxContentOffset();
  auto clampX = [&](double x) { return std::clamp(x, low.x, limit.x); };
  auto clampY = [&](double y) { return std::clamp(y, low.y, limit.y); };
  dragging_ = true;
  if (auto d = delegate_.lock()) d->scrollViewWillBeginDragging(*this);
  for (int i = 1; i <= steps; ++i) {
    const double k = static_cast<double>(i) / steps;
    setContentOffset({clampX(start.x - translation.x * k), clampY(start.y - translation.y * k)});
  }
  dragging_ = false;
  if (!paging_) {
    if (auto d = delegate_.lock()) d->scrollViewDidEndDragging_willDecelerate(*this, false);
    return;
  }
  // Paging: settle on the page that most of the view shows.
  decelerating_ = true;
  if (auto d = delegate_.lock()) d->scrollViewDidEndDragging_willDecelerate(*this, true);
  const double w = frame().width(), h = frame().height();
  Point page = contentOffset();
  // Example: width 320 and x 500 gives round(1.5625) * 320 = 640, then clamped to the limits.
  if (w > 0) page.x = clampX(std::round(page.x / w) * w);
  if (h > 0) page.y = clampY(std::round(page.y / h) * h);
  // Sets the offset only when it changed, so a settled page sends no extra didScroll.
  if (page != contentOffset()) setContentOffset(page);
  decelerating_ = false;
  if (auto d = delegate_.lock()) d->scrollViewDidEndDecelerating(*this);
}

}  // namespace platform::ui
