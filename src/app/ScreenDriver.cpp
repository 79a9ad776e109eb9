#include "app/ScreenDriver.h"

#include <cairo.h>

#include <algorithm>

#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Presentation.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace app {

using platform::Point;
using platform::Rect;
namespace ui = platform::ui;

namespace {

Rect intersection(const Rect& a, const Rect& b) {
  const double x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
  const double x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
  return x1 > x0 && y1 > y0 ? Rect(x0, y0, x1 - x0, y1 - y0) : Rect();
}

// The part of a view's rectangle that is on screen, in window points: cut by
// every ancestor that clips (scroll views always do) and by the window.
Rect visibleRect(const ui::View& view, const Rect& inBounds) {
  Rect r = view.convertRectToView(inBounds, nullptr);
  for (auto v = view.superview(); v; v = v->superview())
    if (v->clipsToBounds() || dynamic_cast<const ui::ScrollView*>(v.get()))
      r = intersection(r, v->convertRectToView(v->bounds(), nullptr));
  return intersection(r, Rect(0, 0, ui::Window::kWidth, ui::Window::kHeight));
}

// A text on screen and where it is drawn: a view's whole text, or one
// segment of a segmented control.
struct Shown {
  std::shared_ptr<ui::View> view;
  std::string text;
  Rect rect;  // in the view's bounds
};

// Shown texts in drawing order (the last is in front). The field being
// edited is left out: its text is what the rider typed, and tapping it
// again would do nothing.
void collect(const std::shared_ptr<ui::View>& v, std::vector<Shown>& out) {
  if (!v->isShown()) return;
  // The search bar's cancel button is drawn by the bar, beside its field
  // (which may be the one being edited).
  if (auto bar = std::dynamic_pointer_cast<ui::SearchBar>(v); bar && bar->showsCancelButton)
    out.push_back({v, "取消", bar->cancelButtonRect()});
  if (auto segments = std::dynamic_pointer_cast<ui::SegmentedControl>(v);
      segments && segments->numberOfSegments() > 0) {
    const Rect b = v->bounds();
    const double w = b.width() / segments->numberOfSegments();
    for (int i = 0; i < segments->numberOfSegments(); ++i)
      out.push_back({v, segments->titleForSegmentAtIndex(i), Rect(b.x() + i * w, b.y(), w, b.height())});
  } else if (v != ui::Responder::currentFirstResponder()) {
    if (std::string text = v->outlineText(); !text.empty()) out.push_back({v, std::move(text), v->bounds()});
  }
  for (const auto& sub : v->subviews()) collect(sub, out);
}

// The table or collection cell that holds a view, if any.
const ui::View* enclosingCell(const ui::View* v) {
  for (; v; v = v->superview().get())
    if (dynamic_cast<const ui::TableViewCell*>(v) || dynamic_cast<const ui::CollectionViewCell*>(v)) return v;
  return nullptr;
}

// Whether a touch that lands on `hit` reaches what `view` shows: `hit` is the
// view or lies in it, `hit` lies under it (a label that takes no touch of
// its own), or both lie in one cell (a row's texts on its background view,
// under the row's content view): the row takes the touch.
bool touchReaches(const ui::View& view, const ui::View& hit, bool direct) {
  if (hit.isDescendantOfView(&view)) return direct;
  if (direct) return false;
  if (view.isDescendantOfView(&hit)) return true;
  const ui::View* cell = enclosingCell(&view);
  return cell && cell == enclosingCell(&hit);
}

}  // namespace

ScreenDriver::ScreenDriver(std::shared_ptr<ui::Window> window) : app_(std::move(window)) {}

platform::Size ScreenDriver::screenSize() { return {ui::Window::kWidth, ui::Window::kHeight}; }

const AlertPanel* ScreenDriver::panel() {
  auto front = ui::Presentation::shared().frontAlert();
  if (front != panelAlert_) {
    panelAlert_ = front;
    panel_ = front ? std::make_unique<AlertPanel>(*front, screenSize()) : nullptr;
  }
  return panel_.get();
}

bool ScreenDriver::alertShown() const { return ui::Presentation::shared().frontAlert() != nullptr; }

std::shared_ptr<platform::Image> ScreenDriver::render(double scale) {
  platform::Bitmap bitmap(screenSize(), scale);
  draw(bitmap);
  return bitmap.image();
}

void ScreenDriver::draw(platform::Bitmap& frame) {
  cairo_t* cr = frame.context().cairo();
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr);
  cairo_restore(cr);
  ui::Renderer::draw(*app_.window(), frame.context());
  if (const AlertPanel* alert = panel()) ui::Renderer::draw(*alert->view(), frame.context());
}

bool ScreenDriver::writeSnapshot(const std::filesystem::path& path, double scale) {
  auto image = render(scale);
  return image && image->writePNG(path);
}

std::vector<std::string> ScreenDriver::alertLines() const {
  std::vector<std::string> out;
  for (const auto& a : ui::Presentation::shared().visibleAlerts()) out.push_back("alert: " + a->describe());
  return out;
}

std::string ScreenDriver::outline() {
  std::string out = app_.outline();
  for (const auto& line : alertLines()) out += line + "\n";
  return out;
}

bool ScreenDriver::tap(Point p) {
  if (const AlertPanel* alert = panel()) {
    const int index = alert->buttonAt(p);
    return index >= 0 && pressAlertButton(index);
  }
  return app_.tap(p) != nullptr;
}

bool ScreenDriver::tapText(const std::string& text) {
  if (alertShown()) return pressAlertButton(text);
  auto p = pointShowing(text);
  return p && app_.tap(*p) != nullptr;
}

std::optional<Point> ScreenDriver::pointShowing(const std::string& text) {
  app_.layout();
  auto window = app_.window();
  std::vector<Shown> shown;
  collect(window, shown);
  // An exact match before a partial one; a view that takes the touch itself
  // before a label whose touch goes to a view under it (a table cell); then
  // reading order. A view that another covers is passed over.
  for (bool exact : {true, false}) {
    for (bool direct : {true, false}) {
      for (const auto& s : shown) {
        if (exact ? s.text != text : s.text.find(text) == std::string::npos) continue;
        const Rect r = visibleRect(*s.view, s.rect);
        if (r.isEmpty()) continue;
        const Point p = r.center();
        auto hit = window->hitTest(window->pointFromSuperview(p));
        if (hit && touchReaches(*s.view, *hit, direct)) return p;
      }
    }
  }
  return std::nullopt;
}

bool ScreenDriver::longPressText(const std::string& text, double seconds) {
  if (alertShown()) return false;
  auto p = pointShowing(text);
  return p && longPress(*p, seconds);
}

bool ScreenDriver::drag(Point from, Point translation) {
  if (alertShown()) return false;
  app_.drag(from, translation);
  return true;
}

bool ScreenDriver::longPress(Point p, double seconds) { return !alertShown() && app_.longPress(p, seconds) != nullptr; }

bool ScreenDriver::typeText(const std::string& text) { return !alertShown() && app_.typeText(text); }
bool ScreenDriver::deleteBackward(int count) { return !alertShown() && app_.deleteBackward(count); }
bool ScreenDriver::pressReturnKey() { return !alertShown() && app_.pressReturnKey(); }
bool ScreenDriver::goBack() { return !alertShown() && app_.goBack(); }
bool ScreenDriver::selectTab(int index) { return !alertShown() && app_.selectTab(index); }

bool ScreenDriver::selectTab(const std::string& title) {
  auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(app_.topViewController());
  if (!tabs) return false;
  const auto& screens = tabs->viewControllers();
  for (size_t i = 0; i < screens.size(); ++i)
    if (screens[i]->tabBarItem()->title == title) return selectTab(static_cast<int>(i));
  return false;
}

bool ScreenDriver::pressAlertButton(int index) { return app_.pressAlertButton(index); }
bool ScreenDriver::pressAlertButton(const std::string& title) { return app_.pressAlertButton(title); }

Rect ScreenDriver::textInputRect() const {
  auto view = std::dynamic_pointer_cast<ui::View>(ui::Responder::currentFirstResponder());
  if (!view || !dynamic_cast<ui::TextInput*>(view.get()) || !view->isVisibleOnScreen()) return {};
  return visibleRect(*view, view->bounds());
}

}  // namespace app
