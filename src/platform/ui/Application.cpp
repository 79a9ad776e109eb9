/*
 * Runs one application object through the lifecycle states NotRunning, Inactive, Active,
 * Background and Terminated, and tells the delegate at each move. launch builds a hidden window
 * around the first screen of the screen definitions, hands it to the delegate, then becomes
 * active. run drives the main run loop, and terminate stops it. Each move checks the current state
 * first and returns when it does not fit, so repeated or out-of-order calls do nothing. A
 * process-wide pointer set by the constructor lets shared() find the most recently constructed
 * application.
 */
#include "platform/ui/Application.h"

#include "platform/core/Console.h"
#include "platform/core/RunLoop.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/Window.h"

namespace platform::ui {
namespace {
// Set by each constructor and cleared only by the destructor of the object it still points at, so
// a later application replaces an earlier one.
Application* g_shared = nullptr;
}  // namespace

Application::Application(std::shared_ptr<ApplicationDelegate> delegate, std::vector<std::string> arguments)
    : delegate_(std::move(delegate)), arguments_(std::move(arguments)) {
  g_shared = this;
}

Application::~Application() {
  terminate();
  // The check keeps an older application's destructor from clearing the pointer of a newer one.
  if (g_shared == this) g_shared = nullptr;
}

Application* Application::shared() { return g_shared; }

bool Application::launch(const LaunchOptions& options) {
  // A second launch, or one without a delegate, fails before any window is made.
  if (state_ != State::NotRunning || !delegate_) return false;
  const std::string first = ScreenDefinitions::shared().initialScreen();
  auto root = ScreenRegistry::make(first);
  if (!root) {
    platform::Console::print("application: no first screen \"" + first + "\"");
    return false;
  }
  window_ = std::make_shared<Window>();
  window_->setHidden(true);  // until the delegate makes it key and visible
  window_->setRootViewController(NavigationController::withRoot(root));
  delegate_->window = window_;
  // Inactive is set before the delegate's launch callback so becomeActive can move to Active right
  // after it; when the callback answers false, the state stays Inactive with the window already
  // built.
  state_ = State::Inactive;
  if (!delegate_->application_didFinishLaunchingWithOptions(*this, options)) return false;
  becomeActive();
  return true;
}

void Application::becomeActive() {
  if (state_ != State::Inactive) return;
  state_ = State::Active;
  delegate_->applicationDidBecomeActive(*this);
}

void Application::resignActive() {
  if (state_ != State::Active) return;
  delegate_->applicationWillResignActive(*this);
  state_ = State::Inactive;
}

// From Active this passes through Inactive first, so the delegate hears will-resign-active before
// did-enter-background; from NotRunning or Background the state check below stops it.
void Application::enterBackground() {
  resignActive();
  if (state_ != State::Inactive) return;
  state_ = State::Background;
  delegate_->applicationDidEnterBackground(*this);
  // Defaults are written after the delegate's callback, so whatever it stored is included.
  UserDefaults::standard().synchronize();
}

void Application::enterForeground() {
  if (state_ != State::Background) return;
  delegate_->applicationWillEnterForeground(*this);
  state_ = State::Inactive;
  becomeActive();
}

void Application::terminate() {
  // Runs once: later calls, including the one from the destructor, find Terminated and return.
  if (state_ == State::NotRunning || state_ == State::Terminated) return;
  resignActive();
  delegate_->applicationWillTerminate(*this);
  UserDefaults::standard().synchronize();
  state_ = State::Terminated;
  // Both the delegate's and the application's references are dropped so the window can be freed.
  if (delegate_) delegate_->window.reset();
  window_.reset();
  RunLoop::main().stop();
}

void Application::run() {
  // Before a successful launch or after terminate this returns at once instead of blocking in the
  // loop.
  if (state_ == State::NotRunning || state_ == State::Terminated) return;
  RunLoop::main().run();
}

unsigned Application::supportedInterfaceOrientations() {
  return delegate_ ? delegate_->application_supportedInterfaceOrientationsForWindow(*this, window_.get())
                   : kOrientationMaskAll;
}

}  // namespace platform::ui
