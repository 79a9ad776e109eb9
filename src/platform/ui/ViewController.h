#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/View.h"

namespace platform::ui {

class NavigationController;
class SearchDisplayController;
class StoryboardSegue;
class TabBarController;
class TabBarItem;

// A screen: owns a root view made lazily (`view()` runs `loadView`, then
// `viewDidLoad` once), hears when it appears and disappears, has a title, a
// navigation item and a tab bar item, and opens other screens through
// segues of the screen definitions (`performSegueWithIdentifier`, which calls
// `prepareForSegue_sender` on this screen before the push). Main thread;
// held by std::shared_ptr (its container, a window, a test); its parent is weak.
class ViewController : public Responder {
 public:
  ViewController() = default;
  ~ViewController() override;

  // The root view, loaded on first use.
  std::shared_ptr<View> view();
  bool isViewLoaded() const { return view_ != nullptr; }
  void setView(const std::shared_ptr<View>& view);

  // Makes the root view; the default is a plain view of the window's size.
  virtual void loadView();
  virtual void viewDidLoad() {}
  virtual void viewWillAppear(bool animated) { (void)animated; }
  virtual void viewDidAppear(bool animated) { (void)animated; }
  virtual void viewWillDisappear(bool animated) { (void)animated; }
  virtual void viewDidDisappear(bool animated) { (void)animated; }
  virtual void didReceiveMemoryWarning() {}

  const std::string& title() const { return title_; }
  void setTitle(const std::string& t) { title_ = t; }
  std::shared_ptr<NavigationItem> navigationItem();
  std::shared_ptr<TabBarItem> tabBarItem();
  RectEdge edgesForExtendedLayout() const { return edges_; }
  void setEdgesForExtendedLayout(RectEdge e) { edges_ = e; }

  std::shared_ptr<ViewController> parentViewController() const { return parent_.lock(); }
  // The nearest enclosing container of each kind (through any parent).
  std::shared_ptr<NavigationController> navigationController() const;
  std::shared_ptr<TabBarController> tabBarController() const;
  const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
  void addChildViewController(const std::shared_ptr<ViewController>& child);
  void removeFromParentViewController();
  // Told after the screen joined a parent (a container, a navigation stack)
  // or left it (nullptr): a screen popped off the stack by any way hears it.
  virtual void didMoveToParentViewController(const std::shared_ptr<ViewController>& parent) { (void)parent; }

  // Opens the screen that the definitions give for (this screen's class,
  // identifier): makes it, calls prepareForSegue_sender, pushes it on the
  // navigation controller. An unknown identifier or screen prints one
  // console line and changes nothing. Answers whether a screen was pushed.
  bool performSegueWithIdentifier(const std::string& identifier, Object* sender);
  bool performSegueWithIdentifier_sender(const std::string& identifier, Object* sender) {
    return performSegueWithIdentifier(identifier, sender);
  }
  virtual void prepareForSegue_sender(StoryboardSegue& segue, Object* sender) {
    (void)segue;
    (void)sender;
  }

  // The class name by which screen definitions know this screen.
  std::string screenClassName() const { return screenName_.empty() ? className() : screenName_; }
  void setScreenClassName(const std::string& name) { screenName_ = name; }

  // The search display whose contents this screen is (set when the display
  // is made); it ends search mode when the screen leaves the screen.
  std::shared_ptr<SearchDisplayController> searchDisplayController() const { return searchDisplay_.lock(); }
  void setSearchDisplayController(const std::shared_ptr<SearchDisplayController>& sdc) { searchDisplay_ = sdc; }

  // Whether the screen is on show (between will-appear and will-disappear).
  bool isAppearing() const { return appearing_; }

  std::shared_ptr<Responder> nextResponder() const override;

  // Appearance, as containers and the window drive it: the screen's own
  // handler first, then the visible children's.
  void beginAppearanceTransition(bool appearing, bool animated);
  void endAppearanceTransition(bool appearing, bool animated);

 protected:
  // The children that appear and disappear with this container.
  virtual std::vector<std::shared_ptr<ViewController>> appearanceChildren() { return {}; }
  // Called before the children hear of an appearance (containers install
  // the visible child's view here).
  virtual void prepareAppearance() {}

 private:
  std::shared_ptr<View> view_;
  std::string title_;
  std::string screenName_;
  std::shared_ptr<NavigationItem> navigationItem_;
  std::shared_ptr<TabBarItem> tabBarItem_;
  RectEdge edges_ = RectEdge::All;
  std::weak_ptr<ViewController> parent_;
  std::vector<std::shared_ptr<ViewController>> children_;
  std::weak_ptr<SearchDisplayController> searchDisplay_;
  bool loading_ = false;
  bool appearing_ = false;
};

}  // namespace platform::ui
