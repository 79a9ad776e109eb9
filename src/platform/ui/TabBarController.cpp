/*
 * Runs a set of child screens as tabs above a bottom tab bar. The container's root view holds the
 * selected tab's view behind the bar. Selecting a tab swaps that view in and brackets the swap
 * with appearance transitions. Only the selected tab takes part in the container's own appearance.
 * Each layout pass of the root view calls back into the controller, which sets the bottom inset of
 * the selected tab's outermost scroll views to the part the bar hides.
 */
#include "platform/ui/TabBarController.h"

#include <algorithm>

#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

namespace platform::ui {

namespace {

// The container's root view: at each layout pass it tells the scroll views of
// the selected tab how much of them the tab bar covers.
class TabContainerView : public View {
 public:
  // Holds the controller weakly, so the view it owns does not keep it alive; once the controller
  // is gone, layout does nothing here.
  TabContainerView(const Rect& frame, std::weak_ptr<TabBarController> owner) : View(frame), owner_(std::move(owner)) {}
  void layoutSubviews() override {
    if (auto owner = owner_.lock()) owner->adjustScrollViewInsets();
  }

 private:
  std::weak_ptr<TabBarController> owner_;
};

// Gives every outermost scroll view under `v` the bottom inset of the part
// that lies below `barTop` (window coordinates); scroll views inside them
// scroll within them and are left alone.
void giveBarInsets(View& v, double barTop) {
  for (const auto& sub : v.subviews()) {
    if (auto sv = std::dynamic_pointer_cast<ScrollView>(sub)) {
      const double top = sv->convertPointToWindow(sv->bounds().origin).y;
      // Example: with the bar top at 500, a scroll view whose top is at 400 and whose height is
      // 300 gets clamp(400 + 300 - 500, 0, 300) = 200. One ending above the bar gets 0, and one
      // starting below it gets its whole height.
      const double covered = std::clamp(top + sv->frame().height() - barTop, 0.0, sv->frame().height());
      // Only the bottom edge is replaced; the other bar insets keep their values.
      EdgeInsets insets = sv->barInsets();
      insets.bottom = covered;
      sv->setBarInsets(insets);
    } else {
      // The walk descends only through views that are not scroll views, which is what leaves
      // nested scroll views alone.
      giveBarInsets(*sub, barTop);
    }
  }
}

}  // namespace

void TabBarController::setViewControllers(const std::vector<std::shared_ptr<ViewController>>& vcs) {
  auto old = selectedViewController();
  for (auto& t : tabs_) {
    if (t->isViewLoaded()) t->view()->removeFromSuperview();
    t->removeFromParentViewController();
  }
  tabs_.clear();
  for (auto& vc : vcs) {
    // Null entries are dropped, so indices count only the controllers that were kept.
    if (!vc) continue;
    addChildViewController(vc);
    tabs_.push_back(vc);
  }
  // The selection always resets to the first tab. Its view is installed now only while the
  // container is appearing; otherwise prepareAppearance installs it later.
  selected_ = 0;
  if (isAppearing() && !tabs_.empty()) install(tabs_[0]);
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const {
  if (selected_ < 0 || selected_ >= static_cast<int>(tabs_.size())) return nullptr;
  return tabs_[static_cast<size_t>(selected_)];
}

std::shared_ptr<TabBar> TabBarController::tabBar() {
  // Made on the first request and kept afterwards, with its frame pinned to the window's bottom
  // edge.
  if (!bar_) {
    bar_ = std::make_shared<TabBar>(sharedThis(this));
    bar_->setFrame({0, Window::kHeight - TabBar::kHeight, Window::kWidth, TabBar::kHeight});
  }
  return bar_;
}

void TabBarController::loadView() {
  auto v = std::make_shared<TabContainerView>(Rect(0, 0, Window::kWidth, Window::kHeight), sharedThis(this));
  v->setBackgroundColor(Color::whiteColor());
  setView(v);
  v->addSubview(tabBar());
}

void TabBarController::adjustScrollViewInsets() {
  auto sel = selectedViewController();
  if (!sel || !sel->isViewLoaded() || !bar_) return;
  auto v = sel->view();
  if (!v->superview()) return;
  // A hidden bar counts as starting at the window's bottom, so scroll views inside the window get
  // a zero bottom inset.
  const double barTop = bar_->isShown() ? bar_->convertPointToWindow({0, 0}).y : Window::kHeight;
  giveBarInsets(*v, barTop);
}

Rect TabBarController::contentFrameFor(const ViewController& child) const {
  const unsigned edges = static_cast<unsigned>(child.edgesForExtendedLayout());
  double top = 0, bottom = Window::kHeight;
  if (!(edges & static_cast<unsigned>(RectEdge::Top))) {
    // Below the navigation bar of the enclosing navigation controller.
    if (auto nav = navigationController(); nav && !nav->isNavigationBarHidden())
      top = Window::kStatusBarHeight + NavigationBar::kHeight;
  }
  if (!(edges & static_cast<unsigned>(RectEdge::Bottom))) bottom -= TabBar::kHeight;
  // The container's own view may start lower than the window's top.
  const double origin = isViewLoaded() ? const_cast<TabBarController*>(this)->view()->frame().y() : 0;
  // Converts from window coordinates to the container view's coordinates. For example, with top =
  // 80 and the view starting at y = 30, top becomes 50, and the height is bottom - 30 - 50, never
  // below 0.
  top = std::max(0.0, top - origin);
  return {0, top, Window::kWidth, std::max(0.0, bottom - origin - top)};
}

void TabBarController::install(const std::shared_ptr<ViewController>& vc) {
  auto root = view();
  auto v = vc->view();
  if (!v) return;
  v->setFrame(contentFrameFor(*vc));
  // The view is inserted at index 0, behind the bar, and only when it is not already there.
  // Reinstalling the tab on show therefore only refreshes its frame.
  if (v->superview() != root) root->insertSubview_atIndex(v, 0);
  root->bringSubviewToFront(tabBar());
}

void TabBarController::setSelectedIndex(int index) {
  if (index < 0 || index >= static_cast<int>(tabs_.size())) return;
  // The current tab is skipped unless the container is appearing and that tab's view is not yet in
  // the tree.
  if (index == selected_ && (!isAppearing() || (tabs_[static_cast<size_t>(index)]->isViewLoaded() &&
                                                tabs_[static_cast<size_t>(index)]->view()->superview())))
    return;
  auto keep = weak_from_this().lock();
  auto old = selectedViewController();
  selected_ = index;
  auto now = selectedViewController();
  // While the container is not appearing, only the index changes.
  if (!isAppearing()) return;  // loaded when the container shows
  if (old == now) {
    install(now);
    return;
  }
  now->view();
  // Order: the old tab begins to disappear, the new one is installed and begins to appear, the old
  // view leaves the tree, then the old tab's transition ends before the new one's.
  if (old) old->beginAppearanceTransition(false, false);
  install(now);
  now->beginAppearanceTransition(true, false);
  if (old && old->isViewLoaded()) old->view()->removeFromSuperview();
  if (old) old->endAppearanceTransition(false, false);
  now->endAppearanceTransition(true, false);
}

void TabBarController::setSelectedViewController(const std::shared_ptr<ViewController>& vc) {
  auto it = std::find(tabs_.begin(), tabs_.end(), vc);
  if (it != tabs_.end()) setSelectedIndex(static_cast<int>(it - tabs_.begin()));
}

bool TabBarController::selectTabAsRider(int index) {
  if (index < 0 || index >= static_cast<int>(tabs_.size())) return false;
  auto keep = weak_from_this().lock();
  auto vc = tabs_[static_cast<size_t>(index)];
  auto d = delegate_.lock();
  // A delegate veto returns false and keeps the selection. Without a delegate, any in-range tab is
  // selected.
  if (d && !d->tabBarController_shouldSelectViewController(*this, *vc)) return false;
  setSelectedIndex(index);
  if (d) d->tabBarController_didSelectViewController(*this, *vc);
  return true;
}

std::vector<std::shared_ptr<ViewController>> TabBarController::appearanceChildren() {
  // Only the selected tab receives the container's appearance calls.
  if (auto sel = selectedViewController()) return {sel};
  return {};
}

void TabBarController::prepareAppearance() {
  if (auto sel = selectedViewController()) install(sel);
}

}  // namespace platform::ui
