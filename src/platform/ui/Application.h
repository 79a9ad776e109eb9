#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {

class Application;
class Window;

using LaunchOptions = std::map<std::string, std::string>;

// Orientation masks answered by supportedInterfaceOrientations.
enum InterfaceOrientationMask : unsigned { kOrientationMaskPortrait = 2, kOrientationMaskAll = 30 };

// The application's delegate: hears the launch and the lifecycle. The
// platform hands it the window (made from the screen definitions) in `window`
// before the launch.
class ApplicationDelegate {
 public:
  virtual ~ApplicationDelegate() = default;
  virtual bool application_didFinishLaunchingWithOptions(Application& app, const LaunchOptions& options) {
    (void)app;
    (void)options;
    return true;
  }
  virtual void applicationDidBecomeActive(Application& app) { (void)app; }
  virtual void applicationWillResignActive(Application& app) { (void)app; }
  virtual void applicationDidEnterBackground(Application& app) { (void)app; }
  virtual void applicationWillEnterForeground(Application& app) { (void)app; }
  virtual void applicationWillTerminate(Application& app) { (void)app; }
  virtual unsigned application_supportedInterfaceOrientationsForWindow(Application& app, Window* forWindow) {
    (void)app;
    (void)forWindow;
    return kOrientationMaskAll;
  }

  std::shared_ptr<Window> window;
};

// The running app (the phone's application object): made with its delegate,
// it builds the window with the first screen of the screen definitions inside
// a navigation controller (not shown: the delegate makes it key and visible),
// runs did-finish-launching, then becomes active. Lifecycle moves
// (resign active, enter background, enter foreground, become active,
// terminate) reach the delegate in the platform's order; the user defaults
// are written when the app enters the background and, at the latest, when it
// terminates. `run` drives the main run loop until `terminate`.
// One at a time per process (`shared`); main thread; owned by whoever
// launches it (main, or a test), and it owns the window.
class Application {
 public:
  enum class State { NotRunning, Inactive, Active, Background, Terminated };

  Application(std::shared_ptr<ApplicationDelegate> delegate, std::vector<std::string> arguments = {});
  // Terminates the app when it still runs.
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The application now running, or nullptr.
  static Application* shared();

  // Makes the window and runs the launch; false when the delegate's launch
  // answered false or there is no first screen.
  bool launch(const LaunchOptions& options = {});
  void resignActive();
  void enterBackground();
  void enterForeground();
  void becomeActive();
  // Will-terminate, the user defaults written, the window let go, and a
  // `run` in progress ends.
  void terminate();
  // Runs the main run loop until terminate.
  void run();

  State state() const { return state_; }
  std::shared_ptr<Window> window() const { return window_; }
  std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_; }
  const std::vector<std::string>& arguments() const { return arguments_; }
  unsigned supportedInterfaceOrientations();

 private:
  std::shared_ptr<ApplicationDelegate> delegate_;
  std::vector<std::string> arguments_;
  std::shared_ptr<Window> window_;
  State state_ = State::NotRunning;
};

}  // namespace platform::ui
