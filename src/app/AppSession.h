#pragma once

#include <memory>

namespace platform::ui {
class Window;
}

namespace app {

// Starts the app for a front-end and ends it through its lifecycle. Until
// the application shell is built, the launch stands in for it: the city
// directory, the chosen (else the first) city, its stop table brought up to
// date, and the search screens as the first screen. Main thread; made and
// owned by main().
class AppSession {
 public:
  AppSession();
  ~AppSession();
  AppSession(const AppSession&) = delete;
  AppSession& operator=(const AppSession&) = delete;

  // Runs the launch; false when no first screen could be made.
  bool launch();
  std::shared_ptr<platform::ui::Window> window() const { return window_; }
  // Ends the app: the user defaults written and the work threads waited for.
  void terminate();

 private:
  std::shared_ptr<platform::ui::Window> window_;
  bool terminated_ = false;
};

}  // namespace app
