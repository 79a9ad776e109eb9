#pragma once

#include <memory>

#include "platform/ui/View.h"

namespace platform::ui {

class ViewController;

// The phone's window: 320 x 568 points, the root of the visible view tree,
// holding the root view controller's view. One key window per process
// (`current`). Main thread; owned by the App (or a test).
class Window : public View {
 public:
  static constexpr double kWidth = 320;
  static constexpr double kHeight = 568;
  static constexpr double kStatusBarHeight = 20;

  Window() : View(Rect(0, 0, kWidth, kHeight)) { setBackgroundColor(Color::whiteColor()); }

  std::shared_ptr<ViewController> rootViewController() const { return root_; }
  // Installs the controller's view as the window's content.
  void setRootViewController(const std::shared_ptr<ViewController>& vc);
  // Makes this the key window and lets the root controller appear.
  void makeKeyAndVisible();
  bool isKeyWindow() const;
  static std::shared_ptr<Window> current();

 private:
  std::shared_ptr<ViewController> root_;
};

}  // namespace platform::ui
