#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "shell/rootViewController.h"

namespace shell {

// Starts the whole app as the platform would: every screen registered, the
// application object made with an AppDelegate, the launch run (window, first
// screen, launch sequence), and at the end a clean stop: the app terminated
// (user defaults written), its city manager dropped and its work threads
// waited for. For a program's main function (which then drives the run loop
// or a front-end) and for tests. Main thread; owns the application object.
class AppRunner {
 public:
  // Registers the screens of every folder with the screen registry.
  static void registerAllScreens();
  // Forgets the process-wide state that a new process starts without
  // (notification observers, screens, alerts, the city manager, the app-wide
  // settings), for tests and benchmarks that start the app again in one process.
  static void forgetProcessState();

  explicit AppRunner(std::vector<std::string> arguments = {});
  // Stops the app when it still runs.
  ~AppRunner();
  AppRunner(const AppRunner&) = delete;
  AppRunner& operator=(const AppRunner&) = delete;

  // Runs the launch; false when it could not start.
  bool launch();
  // Terminates and stops the work (data::ProgramEnd): the city manager
  // dropped and the work threads waited for up to `timeout`, the main loop
  // running and a virtual clock moving along meanwhile; false when some are
  // still running.
  bool shutdown(platform::Seconds timeout = platform::Seconds(60));

  platform::ui::Application& application() { return *application_; }
  std::shared_ptr<AppDelegate> delegate() const { return delegate_; }
  std::shared_ptr<platform::ui::Window> window() const { return application_->window(); }
  // The first screen, the home screen.
  std::shared_ptr<rootViewController> homeScreen() const;

 private:
  std::shared_ptr<AppDelegate> delegate_;
  std::unique_ptr<platform::ui::Application> application_;
};

}  // namespace shell
