#pragma once

#include <memory>
#include <vector>

#include "platform/ui/TabBar.h"
#include "platform/ui/ViewController.h"

namespace platform::ui {

class TabBarController;

class TabBarControllerDelegate {
 public:
  virtual ~TabBarControllerDelegate() = default;
  virtual bool tabBarController_shouldSelectViewController(TabBarController& tabs, ViewController& vc) {
    (void)tabs;
    (void)vc;
    return true;
  }
  virtual void tabBarController_didSelectViewController(TabBarController& tabs, ViewController& vc) {
    (void)tabs;
    (void)vc;
  }
};

// Screens as tabs over a tab bar. Only the selected tab is on show; a tab's
// view loads when the tab is first shown (the container appearing with it
// selected, or the rider selecting it). Inside a navigation controller the
// container's own navigation item is the one in the bar, shared by all
// tabs. At each layout pass the scroll views of the selected tab that reach
// under the tab bar get the covered part as their bottom bar inset. Main
// thread; owns its tabs.
class TabBarController : public ViewController {
 public:
  void setViewControllers(const std::vector<std::shared_ptr<ViewController>>& vcs);
  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return tabs_; }
  int selectedIndex() const { return selected_; }
  // Selects a tab in code (the delegate is not told).
  void setSelectedIndex(int index);
  std::shared_ptr<ViewController> selectedViewController() const;
  void setSelectedViewController(const std::shared_ptr<ViewController>& vc);
  std::shared_ptr<TabBar> tabBar();
  void setDelegate(WeakRef<TabBarControllerDelegate> d) { delegate_ = std::move(d); }

  // Selects a tab as a tap on the tab bar does: asks the delegate, selects,
  // tells the delegate. Answers whether the tab was selected.
  bool selectTabAsRider(int index);

  Rect contentFrameFor(const ViewController& child) const;
  // Sets the bar insets of the selected tab's scroll views (the layout pass).
  void adjustScrollViewInsets();
  void loadView() override;

 protected:
  std::vector<std::shared_ptr<ViewController>> appearanceChildren() override;
  void prepareAppearance() override;

 private:
  void install(const std::shared_ptr<ViewController>& vc);
  std::vector<std::shared_ptr<ViewController>> tabs_;
  int selected_ = 0;
  std::shared_ptr<TabBar> bar_;
  WeakRef<TabBarControllerDelegate> delegate_;
};

}  // namespace platform::ui
