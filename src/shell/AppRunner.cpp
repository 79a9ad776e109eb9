/*
 * Owns the application object and its delegate for one run. The constructor creates the delegate,
 * hands it to the application and registers the screens of every screen module. launch starts the
 * application, homeScreen reads the first controller of the window's navigation stack, and
 * shutdown (also run by the destructor) terminates, detaches the delegate from notifications and
 * waits for background work. forgetProcessState clears the process-wide singletons so a later run
 * starts fresh.
 */
#include "shell/AppRunner.h"

#include "data/CityManager.h"
#include "data/ConstData.h"
#include "data/ProgramEnd.h"
#include "lines/LineScreens.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Presentation.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/ShellScreens.h"
#include "trip/screens/TripScreens.h"

namespace shell {

void AppRunner::registerAllScreens() {
  lines::registerScreens();
  trip::registerScreens();
  shell::registerScreens();
}

void AppRunner::forgetProcessState() {
  platform::NotificationCenter::defaultCenter().reset();
  platform::ui::ScreenRegistry::unregisterAll();
  platform::ui::ScreenDefinitions::shared().reset();
  platform::ui::Presentation::shared().reset();
  data::CityManager::resetInstance();
  data::ConstData::reset();
}

AppRunner::AppRunner(std::vector<std::string> arguments)
    : delegate_(std::make_shared<AppDelegate>()),
      application_(std::make_unique<platform::ui::Application>(delegate_, std::move(arguments))) {
  registerAllScreens();
}

AppRunner::~AppRunner() { shutdown(); }

bool AppRunner::launch() { return application_->launch(); }

std::shared_ptr<rootViewController> AppRunner::homeScreen() const {
  auto win = application_->window();
  // Yields nullptr when there is no window, when the root is not a navigation controller, when the
  // stack is empty, or when the first controller is of another type.
  auto nav = win ? std::dynamic_pointer_cast<platform::ui::NavigationController>(win->rootViewController()) : nullptr;
  return nav && !nav->viewControllers().empty()
             ? std::dynamic_pointer_cast<rootViewController>(nav->viewControllers().front())
             : nullptr;
}

bool AppRunner::shutdown(platform::Seconds timeout) {
  application_->terminate();
  platform::NotificationCenter::defaultCenter().removeObserver(delegate_.get());
  return data::ProgramEnd::stopWork(timeout);
}

}  // namespace shell
