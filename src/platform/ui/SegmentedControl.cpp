/*
 * Three tap-driven controls: a segmented row, an on/off switch and page dots. Each turns a tap in
 * its own coordinates into a state change and sends ValueChanged through Control. Each also gives
 * a one-line text outline of its state and draws itself from that state alone.
 */
#include "platform/ui/SegmentedControl.h"

#include <algorithm>

namespace platform::ui {

std::string SegmentedControl::titleForSegmentAtIndex(int i) const {
  // An index out of range gives an empty title.
  return i >= 0 && i < numberOfSegments() ? items_[static_cast<size_t>(i)] : std::string();
}

void SegmentedControl::setTitle_forSegmentAtIndex(const std::string& title, int i) {
  if (i >= 0 && i < numberOfSegments()) items_[static_cast<size_t>(i)] = title;
}

void SegmentedControl::insertSegmentWithTitle_atIndex_animated(const std::string& title, int i, bool) {
  // Example: with 3 segments, inserting at 10 appends at 3. Inserting at or before the selected
  // segment moves the selection up one, so the same title stays selected; -1 stays -1.
  i = std::clamp(i, 0, numberOfSegments());
  items_.insert(items_.begin() + i, title);
  if (selected_ >= i) ++selected_;
}

void SegmentedControl::tappedAt(Point p) {
  if (items_.empty() || frame().width() <= 0) return;
  // Example: width 300 with 3 segments gives 100-point segments. x 250 maps to 2, and x 300 maps
  // to 3, which is clamped to 2.
  const int i = std::clamp(static_cast<int>(p.x / (frame().width() / numberOfSegments())), 0, numberOfSegments() - 1);
  selected_ = i;
  sendActionsForControlEvents(ControlEvent::ValueChanged);
  // Momentary controls report the tapped index during the actions, then clear it.
  if (momentary) selected_ = -1;
}

std::string SegmentedControl::outlineText() const {
  std::string out;
  for (int i = 0; i < numberOfSegments(); ++i) {
    if (i) out += " | ";
    // Example outline: "A | [B] | C" when B is selected.
    out += i == selected_ ? "[" + items_[static_cast<size_t>(i)] + "]" : items_[static_cast<size_t>(i)];
  }
  return out;
}

void SegmentedControl::drawContent(GraphicsContext& ctx) {
  const double w = frame().width(), h = frame().height();
  const Color tint = tintColor.value_or(Color::rgb255(0, 122, 255));
  if (items_.empty()) return;
  const double sw = w / numberOfSegments();
  ctx.setLineWidth(1);
  for (int i = 0; i < numberOfSegments(); ++i) {
    const Rect r(sw * i, 0, sw, h);
    if (i == selected_) {
      ctx.setFillColor(tint);
      ctx.fillRect(r);
    }
    ctx.setStrokeColor(tint);
    // Insetting by half the line width keeps the 1-point stroke inside the segment.
    ctx.strokeRect(r.insetBy(0.5, 0.5));
    ctx.drawText(items_[static_cast<size_t>(i)], r,
                 {Font::systemFontOfSize(13), i == selected_ ? Color::whiteColor() : tint, TextAlignment::Center, 1,
                  LineBreakMode::TruncatingTail, true});
  }
}

void Switch::tappedAt(Point) {
  // Any tap on the switch flips it, wherever it lands.
  on_ = !on_;
  sendActionsForControlEvents(ControlEvent::ValueChanged);
}

void Switch::drawContent(GraphicsContext& ctx) {
  ctx.setFillColor(on_ ? onTintColor.value_or(Color::rgb255(76, 217, 100)) : Color::rgb255(229, 229, 234));
  // Two 31-point circles at x 0 and 20, joined by a rectangle, make a 51-point track. The 28-point
  // knob sits at 21.5 when on and 1.5 when off.
  ctx.fillEllipseInRect({0, 0, 31, 31});
  ctx.fillEllipseInRect({20, 0, 31, 31});
  ctx.fillRect({15.5, 0, 20, 31});
  ctx.setFillColor(Color::whiteColor());
  ctx.fillEllipseInRect({on_ ? 21.5 : 1.5, 1.5, 28, 28});
}

void PageControl::tappedAt(Point p) {
  if (numberOfPages <= 0) return;
  const int before = currentPage;
  // The left half steps back and the right half steps forward, clamped to the pages. At the last
  // page of 5, a right tap changes nothing and sends no event.
  if (p.x < frame().width() / 2)
    currentPage = std::max(0, currentPage - 1);
  else
    currentPage = std::min(numberOfPages - 1, currentPage + 1);
  if (currentPage != before) sendActionsForControlEvents(ControlEvent::ValueChanged);
}

std::string PageControl::outlineText() const {
  // One-based, e.g. "2/5".
  return std::to_string(currentPage + 1) + "/" + std::to_string(numberOfPages);
}

void PageControl::drawContent(GraphicsContext& ctx) {
  if (numberOfPages <= 0 || (hidesForSinglePage && numberOfPages == 1)) return;
  const double step = 16, total = step * numberOfPages;
  // Example: 3 pages on a 100-wide control give a total of 48 and a first x of 30.5. Each 7-point
  // dot is centred in its 16-point slot.
  double x = (frame().width() - total) / 2 + 4.5;
  for (int i = 0; i < numberOfPages; ++i, x += step) {
    ctx.setFillColor(i == currentPage ? currentPageIndicatorTintColor : pageIndicatorTintColor);
    ctx.fillEllipseInRect({x, frame().height() / 2 - 3.5, 7, 7});
  }
}

}  // namespace platform::ui
