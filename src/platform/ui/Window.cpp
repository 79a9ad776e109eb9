/*
 * Installs a root controller's view into the window and tracks the key window through a
 * function-local weak pointer, so being key never keeps a window alive.
 */
#include "platform/ui/Window.h"

#include "platform/ui/ViewController.h"

namespace platform::ui {
namespace {
std::weak_ptr<Window>& keyWindow() {
  static std::weak_ptr<Window> w;
  return w;
}
}  // namespace

void Window::setRootViewController(const std::shared_ptr<ViewController>& vc) {
  if (root_ && root_->isViewLoaded()) root_->view()->removeFromSuperview();
  root_ = vc;
  if (!root_) return;
  auto v = root_->view();
  v->setFrame(bounds());
  addSubview(v);
}

void Window::makeKeyAndVisible() {
  const bool wasKey = isKeyWindow();
  keyWindow() = sharedThis(this);
  setHidden(false);
  // The wasKey check keeps a second call from sending a second appearance.
  if (!wasKey && root_ && !root_->isAppearing()) {
    root_->beginAppearanceTransition(true, false);
    root_->endAppearanceTransition(true, false);
  }
}

bool Window::isKeyWindow() const { return keyWindow().lock().get() == this; }

std::shared_ptr<Window> Window::current() { return keyWindow().lock(); }

}  // namespace platform::ui
