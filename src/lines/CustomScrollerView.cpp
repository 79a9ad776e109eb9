/*
 * Passes touches on to the next responder while the scroll view is not dragging, and logs each
 * content view it is asked about. Only image views among the content receive touches of their own,
 * and a drag never takes a touch back from the content.
 */
#include "lines/CustomScrollerView.h"

#include <sstream>

#include "platform/core/Console.h"
#include "platform/ui/ImageView.h"

namespace lines {

using namespace platform::ui;

namespace {

// A view as the console shows it: its class and frame.
std::string describe(const View& view) {
  const auto& f = view.frame();
  std::ostringstream out;
  out << "<" << view.className() << ": frame = (" << f.x() << " " << f.y() << "; " << f.width() << " " << f.height()
      << ")>";
  return out.str();
}

}  // namespace

void CustomScrollerView::touchesBegan_withEvent(const TouchSet& touches, const Event* event) {
  // Holds a strong reference for the whole handler, so forwarding the touch cannot drop the last
  // owner of this view partway through.
  auto keep = weak_from_this().lock();
  // The touch is forwarded before the scroll view handles it, and only when no drag is under way,
  // so a drag's touches stay with the scroll.
  if (!isDragging())
    if (auto next = nextResponder()) next->touchesBegan_withEvent(touches, event);
  ScrollView::touchesBegan_withEvent(touches, event);
  platform::Console::print("MyScrollView touch Began");
}

void CustomScrollerView::touchesMoved_withEvent(const TouchSet& touches, const Event* event) {
  auto keep = weak_from_this().lock();
  if (!isDragging())
    if (auto next = nextResponder()) next->touchesMoved_withEvent(touches, event);
  ScrollView::touchesMoved_withEvent(touches, event);
}

void CustomScrollerView::touchesEnded_withEvent(const TouchSet& touches, const Event* event) {
  auto keep = weak_from_this().lock();
  if (!isDragging())
    if (auto next = nextResponder()) next->touchesEnded_withEvent(touches, event);
  ScrollView::touchesEnded_withEvent(touches, event);
}

bool CustomScrollerView::touchesShouldBegin_withEvent_inContentView(const TouchSet&, const Event*, View& view) {
  platform::Console::print("用户点击了scroll上的视图" + describe(view) + ",是否开始滚动scroll");
  // A touch reaches the content view only when that view is an image view; a touch on any other
  // view is left to scrolling.
  return dynamic_cast<ImageView*>(&view) != nullptr;
}

bool CustomScrollerView::touchesShouldCancelInContentView(View& view) {
  platform::Console::print("用户点击的视图 " + describe(view));
  // Always false: once a content view has a touch, a starting drag does not cancel it.
  return false;
}

}  // namespace lines
