/*
 * Implements the view controller's lifecycle. The view is loaded lazily on first access. Children
 * are added and removed with parent notifications. The responder chain goes to the view's
 * superview or the parent. Appearance callbacks reach the controller, its search display and its
 * appearance children in turn. Segues find their destination class from the source's screen class
 * name and identifier, build that screen, let prepareForSegue_sender configure it, and push it on
 * the enclosing navigation controller.
 */
#include "platform/ui/ViewController.h"

#include <algorithm>

#include "platform/core/Console.h"
#include "platform/core/ThreadCheck.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/SearchDisplayController.h"
#include "platform/ui/StoryboardSegue.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

namespace platform::ui {

ViewController::~ViewController() = default;

std::shared_ptr<View> ViewController::view() {
  BUSRIDER_MAIN_THREAD_ONLY();
  // loading_ stops re-entry: a call to view() from loadView or viewDidLoad returns the current
  // view_, which may still be null, instead of loading again.
  if (!view_ && !loading_) {
    loading_ = true;
    auto keep = weak_from_this().lock();
    loadView();
    // If an overridden loadView set no view, a plain window-sized view is used, without the white
    // background the base loadView gives.
    if (!view_) setView(std::make_shared<View>(Rect(0, 0, Window::kWidth, Window::kHeight)));
    // viewDidLoad always runs with a view in place.
    viewDidLoad();
    loading_ = false;
  }
  return view_;
}

void ViewController::setView(const std::shared_ptr<View>& view) {
  BUSRIDER_MAIN_THREAD_ONLY();
  // The old view loses its back link, so it no longer forwards events to this controller.
  if (view_) view_->controller_.reset();
  view_ = view;
  if (view_) view_->controller_ = sharedThis(this);
}

void ViewController::loadView() {
  auto v = std::make_shared<View>(Rect(0, 0, Window::kWidth, Window::kHeight));
  v->setBackgroundColor(Color::whiteColor());
  setView(v);
}

std::shared_ptr<NavigationItem> ViewController::navigationItem() {
  if (!navigationItem_) navigationItem_ = std::make_shared<NavigationItem>();
  return navigationItem_;
}

std::shared_ptr<TabBarItem> ViewController::tabBarItem() {
  if (!tabBarItem_) {
    tabBarItem_ = std::make_shared<TabBarItem>();
    // The title is copied once, when the item is created. Later changes to title_ do not reach it.
    tabBarItem_->title = title_;
  }
  return tabBarItem_;
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
  // Nearest ancestor first, so the innermost navigation controller wins.
  for (auto p = parent_.lock(); p; p = p->parent_.lock())
    if (auto nav = std::dynamic_pointer_cast<NavigationController>(p)) return nav;
  return nullptr;
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const {
  for (auto p = parent_.lock(); p; p = p->parent_.lock())
    if (auto tab = std::dynamic_pointer_cast<TabBarController>(p)) return tab;
  return nullptr;
}

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
  BUSRIDER_MAIN_THREAD_ONLY();
  if (!child || child.get() == this) return;
  auto keep = child;
  // A child moving from another parent leaves it first, and that parent's side hears
  // didMoveToParentViewController(nullptr).
  keep->removeFromParentViewController();
  auto me = sharedThis(this);
  keep->parent_ = me;
  children_.push_back(keep);
  keep->didMoveToParentViewController(me);
}

void ViewController::removeFromParentViewController() {
  BUSRIDER_MAIN_THREAD_ONLY();
  auto parent = parent_.lock();
  parent_.reset();
  if (!parent) return;
  auto keep = weak_from_this().lock();  // the parent's list may hold the last reference
  auto& list = parent->children_;
  // Matched by address, so any duplicate entries go too.
  list.erase(std::remove_if(list.begin(), list.end(), [this](const auto& c) { return c.get() == this; }), list.end());
  didMoveToParentViewController(nullptr);
}

std::shared_ptr<Responder> ViewController::nextResponder() const {
  // A view in the tree passes events to its superview. Otherwise they go to the parent controller.
  if (view_)
    if (auto sup = view_->superview()) return sup;
  return parent_.lock();
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
  BUSRIDER_MAIN_THREAD_ONLY();
  auto keep = weak_from_this().lock();
  if (appearing) {
    // Loads the view if needed, so viewWillAppear always has one.
    view();
    appearing_ = true;
    prepareAppearance();
    viewWillAppear(animated);
    if (auto sdc = searchDisplay_.lock()) sdc->contentsWillAppear();
  } else {
    // The flag drops before the disappear callbacks, while it rises before the appear callbacks.
    appearing_ = false;
    // Search mode does not outlive the screen: popped, covered or a tab
    // switched away, the bar and the layout come back as they were.
    if (auto sdc = searchDisplay_.lock()) sdc->contentsWillDisappear();
    viewWillDisappear(animated);
  }
  // Children get the same transition only after this controller's own callbacks.
  for (auto& child : appearanceChildren()) child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition(bool appearing, bool animated) {
  BUSRIDER_MAIN_THREAD_ONLY();
  auto keep = weak_from_this().lock();
  if (appearing)
    viewDidAppear(animated);
  else
    viewDidDisappear(animated);
  for (auto& child : appearanceChildren()) child->endAppearanceTransition(appearing, animated);
}

bool ViewController::performSegueWithIdentifier(const std::string& identifier, Object* sender) {
  BUSRIDER_MAIN_THREAD_ONLY();
  auto keep = sharedThis(this);
  // With no strong reference to this controller, no segue is performed.
  if (!keep) return false;
  const std::string source = screenClassName();
  // Each failure below prints a message to the console and returns false without pushing.
  auto destinationClass = ScreenDefinitions::shared().destination(source, identifier);
  if (!destinationClass) {
    platform::Console::print("segue: " + source + " has no segue \"" + identifier + "\"");
    return false;
  }
  auto destination = ScreenRegistry::make(*destinationClass);
  if (!destination) {
    platform::Console::print("segue: no screen class \"" + *destinationClass + "\" for segue \"" + identifier + "\"");
    return false;
  }
  auto nav = navigationController();
  // A navigation controller with no navigation ancestor performs its own segues.
  if (!nav) nav = std::dynamic_pointer_cast<NavigationController>(keep);
  if (!nav) {
    platform::Console::print("segue: " + source + " is not in a navigation controller; \"" + identifier +
                             "\" opens nothing");
    return false;
  }
  StoryboardSegue segue(identifier, keep, destination);
  // prepareForSegue_sender runs before the push, so the destination is set up before it appears.
  prepareForSegue_sender(segue, sender);
  nav->pushViewController_animated(destination, true);
  return true;
}

}  // namespace platform::ui
