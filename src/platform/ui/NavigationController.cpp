/*
 * Keeps the stack of child screens and puts the top screen's view under the navigation bar in the
 * controller's root view. Push and pop change the stack, add or remove the child and swap the
 * views. While the controller is appearing, they wrap the swap in begin/end appearance transitions
 * for the outgoing and incoming screens. Content frames depend on barHidden_, so hiding the bar
 * reinstalls the top screen. Views are installed only once the controller's own view is loaded.
 */
#include "platform/ui/NavigationController.h"

#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

namespace platform::ui {

std::shared_ptr<NavigationController> NavigationController::withRoot(const std::shared_ptr<ViewController>& root) {
  auto nav = std::make_shared<NavigationController>();
  // Pushed after make_shared, so that weak_from_this in the push can lock.
  if (root) nav->pushViewController_animated(root, false);
  return nav;
}

std::shared_ptr<NavigationBar> NavigationController::navigationBar() {
  if (!bar_) {
    // Made lazily; needs the controller to already be owned by a shared_ptr.
    bar_ = std::make_shared<NavigationBar>(sharedThis(this));
    bar_->setFrame({0, Window::kStatusBarHeight, Window::kWidth, NavigationBar::kHeight});
    bar_->setHidden(barHidden_);
  }
  return bar_;
}

void NavigationController::loadView() {
  auto v = std::make_shared<View>(Rect(0, 0, Window::kWidth, Window::kHeight));
  v->setBackgroundColor(Color::whiteColor());
  setView(v);
  v->addSubview(navigationBar());
  if (auto top = topViewController(); top && top->isViewLoaded()) install(top);
}

Rect NavigationController::contentFrameFor(const ViewController& child) const {
  const bool underBar =
      (static_cast<unsigned>(child.edgesForExtendedLayout()) & static_cast<unsigned>(RectEdge::Top)) != 0;
  // With the bar shown and the top edge not extended, content starts below the status bar height
  // plus 44 and is the window height less that tall; otherwise it fills the window.
  const double top = underBar || barHidden_ ? 0 : Window::kStatusBarHeight + NavigationBar::kHeight;
  return {0, top, Window::kWidth, Window::kHeight - top};
}

void NavigationController::install(const std::shared_ptr<ViewController>& vc) {
  auto v = vc->view();
  if (!isViewLoaded() || !v) return;
  v->setFrame(contentFrameFor(*vc));
  auto root = view();
  // Inserted at index 0, behind the other subviews, and the bar is raised after it so it stays on
  // top.
  if (v->superview() != root) root->insertSubview_atIndex(v, 0);
  root->bringSubviewToFront(navigationBar());
}

void NavigationController::pushViewController_animated(const std::shared_ptr<ViewController>& vc, bool animated) {
  // Null, the controller itself, or a screen already on the stack is ignored.
  if (!vc || vc.get() == this) return;
  for (auto& c : stack_)
    if (c == vc) return;  // already on the stack
  auto keep = weak_from_this().lock();
  auto old = topViewController();
  addChildViewController(vc);
  stack_.push_back(vc);
  const bool showing = isAppearing();
  // Off screen with no view yet, the push only records the screen.
  if (!showing && !isViewLoaded()) return;  // installed when the stack first shows
  vc->view();                               // viewDidLoad first
  if (showing && old) old->beginAppearanceTransition(false, animated);
  install(vc);
  if (showing) vc->beginAppearanceTransition(true, animated);
  if (old && old->isViewLoaded()) old->view()->removeFromSuperview();
  if (showing && old) old->endAppearanceTransition(false, animated);
  if (showing) vc->endAppearanceTransition(true, animated);
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
  // The root is never popped; with fewer than two screens this returns nullptr.
  if (stack_.size() < 2) return nullptr;
  auto keep = weak_from_this().lock();
  auto top = stack_.back();
  stack_.pop_back();
  auto below = stack_.back();
  const bool showing = isAppearing();
  if (showing) top->beginAppearanceTransition(false, animated);
  if (isViewLoaded()) install(below);
  if (showing) below->beginAppearanceTransition(true, animated);
  if (top->isViewLoaded()) top->view()->removeFromSuperview();
  if (showing) top->endAppearanceTransition(false, animated);
  top->removeFromParentViewController();
  if (showing) below->endAppearanceTransition(true, animated);
  return top;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewControllerAnimated(bool animated) {
  std::vector<std::shared_ptr<ViewController>> popped;
  // Example: stack R, A, B, C drops B then A quietly, then pops C with transitions, returning B,
  // A, C.
  while (stack_.size() > 1) {
    // Screens between the top and the root leave without appearing.
    if (stack_.size() > 2) {
      auto mid = stack_[stack_.size() - 2];
      stack_.erase(stack_.end() - 2);
      mid->removeFromParentViewController();
      popped.push_back(mid);
      continue;
    }
    popped.push_back(popViewControllerAnimated(animated));
  }
  return popped;
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
  auto top = topViewController();
  if (auto tabs = std::dynamic_pointer_cast<TabBarController>(top))
    if (auto sel = tabs->selectedViewController()) return sel;
  return top;
}

void NavigationController::setNavigationBarHidden(bool hidden, bool) {
  barHidden_ = hidden;
  if (bar_) bar_->setHidden(hidden);
  // Reinstalls the top screen so its frame follows the new bar state.
  if (auto top = topViewController(); top && top->isViewLoaded() && isViewLoaded()) install(top);
}

std::vector<std::shared_ptr<ViewController>> NavigationController::appearanceChildren() {
  if (auto top = topViewController()) return {top};
  return {};
}

void NavigationController::prepareAppearance() {
  if (auto top = topViewController()) install(top);
}

}  // namespace platform::ui
