#pragma once

#include <memory>
#include <vector>

#include "platform/ui/NavigationBar.h"
#include "platform/ui/ViewController.h"

namespace platform::ui {

// A stack of screens under a navigation bar. A push loads the new screen's
// view (viewDidLoad), then, while the stack is on show: the old top's
// viewWillDisappear, the new top's viewWillAppear, the old top's
// viewDidDisappear, the new top's viewDidAppear; a pop does the same in
// reverse and lets the popped screen go. Main thread; owns its screens.
class NavigationController : public ViewController {
 public:
  NavigationController() = default;
  // The root screen is pushed once the controller is owned by a shared_ptr.
  static std::shared_ptr<NavigationController> withRoot(const std::shared_ptr<ViewController>& root);

  void pushViewController_animated(const std::shared_ptr<ViewController>& vc, bool animated);
  std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
  std::vector<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(bool animated);
  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
  std::shared_ptr<ViewController> topViewController() const { return stack_.empty() ? nullptr : stack_.back(); }
  // The top screen, or the selected tab when the top is a tab container.
  std::shared_ptr<ViewController> visibleViewController() const;

  std::shared_ptr<NavigationBar> navigationBar();
  bool isNavigationBarHidden() const { return barHidden_; }
  void setNavigationBarHidden(bool hidden, bool animated = false);

  // The frame a child's view gets, by its extended-layout edges.
  Rect contentFrameFor(const ViewController& child) const;

  void loadView() override;

 protected:
  std::vector<std::shared_ptr<ViewController>> appearanceChildren() override;
  void prepareAppearance() override;

 private:
  void install(const std::shared_ptr<ViewController>& vc);
  std::vector<std::shared_ptr<ViewController>> stack_;
  std::shared_ptr<NavigationBar> bar_;
  bool barHidden_ = false;
};

}  // namespace platform::ui
