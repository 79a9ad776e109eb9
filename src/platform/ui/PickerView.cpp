/*
 * Draws and answers for a picker whose components and rows come from its data source and whose
 * titles come from its delegate, keeping one selected row per component in selected_. The same
 * file gives an activity indicator that draws twelve fading spokes and shows or hides on start and
 * stop.
 */
#include "platform/ui/PickerView.h"

#include <cmath>

namespace platform::ui {

int PickerView::numberOfComponents() const {
  auto ds = dataSource_.lock();
  // A missing data source or a negative count gives 0.
  return ds ? std::max(0, ds->numberOfComponentsInPickerView(const_cast<PickerView&>(*this))) : 0;
}

int PickerView::numberOfRowsInComponent(int component) const {
  auto ds = dataSource_.lock();
  if (!ds || component < 0 || component >= numberOfComponents()) return 0;
  return std::max(0, ds->pickerView_numberOfRowsInComponent(const_cast<PickerView&>(*this), component));
}

int PickerView::selectedRowInComponent(int component) const {
  if (component < 0 || component >= numberOfComponents()) return -1;
  if (numberOfRowsInComponent(component) == 0) return -1;
  // Grows the selection list with zeros on first asking, then clamps the stored row to the last
  // row: stored 7 with 3 rows reads as 2.
  if (static_cast<int>(selected_.size()) <= component) selected_.resize(static_cast<size_t>(component) + 1, 0);
  return std::min(selected_[static_cast<size_t>(component)], numberOfRowsInComponent(component) - 1);
}

void PickerView::selectRow_inComponent_animated(int row, int component, bool) {
  // Rows outside the component's range are ignored.
  if (component < 0 || row < 0 || row >= numberOfRowsInComponent(component)) return;
  if (static_cast<int>(selected_.size()) <= component) selected_.resize(static_cast<size_t>(component) + 1, 0);
  selected_[static_cast<size_t>(component)] = row;
}

void PickerView::reloadAllComponents() {
  // After the data changes, any stored row no longer in range goes back to 0.
  for (int c = 0; c < static_cast<int>(selected_.size()); ++c)
    if (selected_[static_cast<size_t>(c)] >= numberOfRowsInComponent(c)) selected_[static_cast<size_t>(c)] = 0;
}

bool PickerView::pickRow_inComponent(int row, int component) {
  if (component < 0 || row < 0 || row >= numberOfRowsInComponent(component)) return false;
  selectRow_inComponent_animated(row, component, true);
  // Keeps the picker alive while the delegate reacts.
  auto keep = weak_from_this().lock();
  if (auto d = delegate_.lock()) d->pickerView_didSelectRow_inComponent(*this, row, component);
  return true;
}

std::string PickerView::titleFor(int row, int component) const {
  auto d = delegate_.lock();
  return d ? d->pickerView_titleForRow_forComponent(const_cast<PickerView&>(*this), row, component) : std::string();
}

std::string PickerView::outlineText() const {
  std::string out;
  for (int c = 0; c < numberOfComponents(); ++c) {
    if (c) out += " | ";
    const int r = selectedRowInComponent(c);
    // Components are joined with " | "; one with no rows adds an empty title.
    out += r >= 0 ? titleFor(r, c) : "";
  }
  return out;
}

void PickerView::drawContent(GraphicsContext& ctx) {
  const int n = numberOfComponents();
  if (n <= 0) return;
  // Each component gets an equal column; the 32-point selection band is centred vertically, so a
  // 216-high picker shades 92 to 124.
  const double w = frame().width() / n, h = frame().height(), rowH = 32;
  ctx.setFillColor(Color::white(0.9));
  ctx.fillRect({0, h / 2 - rowH / 2, frame().width(), rowH});
  for (int c = 0; c < n; ++c) {
    const int sel = selectedRowInComponent(c);
    // Shows the selected row and up to two rows on each side, the selected one larger and black.
    for (int d = -2; d <= 2; ++d) {
      const int r = sel + d;
      if (r < 0 || r >= numberOfRowsInComponent(c)) continue;
      ctx.drawText(titleFor(r, c), {w * c, h / 2 - rowH / 2 + d * rowH, w, rowH},
                   {Font::systemFontOfSize(d == 0 ? 20 : 17), d == 0 ? Color::blackColor() : Color::grayColor(),
                    TextAlignment::Center, 1, LineBreakMode::TruncatingTail, true});
    }
  }
}

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorViewStyle s) : style(s) {
  // Large white indicators are 37 points square, others 20; each starts hidden.
  const double side = s == ActivityIndicatorViewStyle::WhiteLarge ? 37 : 20;
  setFrame({0, 0, side, side});
  setHidden(true);
}

void ActivityIndicatorView::startAnimating() {
  animating_ = true;
  setHidden(false);
}

void ActivityIndicatorView::stopAnimating() {
  animating_ = false;
  // Stays visible when stopped unless hidesWhenStopped is set.
  if (hidesWhenStopped) setHidden(true);
}

void ActivityIndicatorView::drawContent(GraphicsContext& ctx) {
  const Color base =
      color.value_or(style == ActivityIndicatorViewStyle::Gray ? Color::grayColor() : Color::whiteColor());
  const double cx = frame().width() / 2, cy = frame().height() / 2, r = std::min(cx, cy);
  ctx.setLineWidth(r / 5);
  for (int i = 0; i < 12; ++i) {
    const double a = i * M_PI / 6;
    // Spoke i sits at i × 30° with alpha rising from 0.25 to 1.0; in a 20-point view r is 10, so
    // spokes run from 5 to 9.5 out and are 2 wide.
    ctx.setStrokeColor(base.withAlpha(0.25 + 0.75 * i / 11.0));
    ctx.beginPath();
    ctx.moveToPoint(cx + r * 0.5 * std::cos(a), cy + r * 0.5 * std::sin(a));
    ctx.addLineToPoint(cx + r * 0.95 * std::cos(a), cy + r * 0.95 * std::sin(a));
    ctx.strokePath();
  }
}

}  // namespace platform::ui
