#pragma once

#include <memory>
#include <string>

#include "ScreenTest.h"
#include "TransferOracle.h"
#include "platform/ui/Presentation.h"
#include "trip/screens/BusTabBarCtrl.h"
#include "trip/screens/BusTransferViewCtrl.h"
#include "trip/screens/PlanKind.h"
#include "trip/screens/TakeBus2ViewCtrl.h"
#include "trip/screens/TransferStepsViewCtrl.h"
#include "trip/screens/TripScreens.h"

// The home screen stands in here: it opens the search container with "toBusTabBar".
class TripHomeScreen : public platform::ui::ViewController {};

// Fixture of the trip-planning screen tests: the Staten Island network
// stored, the home screen in a navigation controller, the trip screens
// registered; `openStationMode` opens the search container and its
// station-mode tab as the rider does.
class TripScreenTest : public ScreenTest {
 protected:
  void registerMoreScreens() override {
    trip::registerScreens();
    platform::ui::ScreenRegistry::registerScreen("rootViewController",
                                                 [] { return std::make_shared<TripHomeScreen>(); });
  }
  void SetUp() override {
    ScreenTest::SetUp();
    home_ = platform::ui::ScreenRegistry::make("rootViewController");
    app_ = std::make_unique<platform::ui::App>(platform::ui::NavigationController::withRoot(home_));
  }
  void TearDown() override {
    app_.reset();
    ScreenTest::TearDown();
  }

  // Opens the search container from the home screen and selects the tab of screen class T.
  template <class T>
  std::shared_ptr<T> openTab() {
    if (!home_->performSegueWithIdentifier("toBusTabBar", home_.get())) return nullptr;
    tabs_ = std::dynamic_pointer_cast<trip::BusTabBarCtrl>(app_->topViewController());
    if (!tabs_) return nullptr;
    const auto& list = tabs_->viewControllers();
    for (size_t i = 0; i < list.size(); ++i) {
      if (auto screen = std::dynamic_pointer_cast<T>(list[i])) {
        if (!app_->selectTab(static_cast<int>(i))) return nullptr;
        return screen;
      }
    }
    return nullptr;
  }
  std::shared_ptr<trip::TakeBus2ViewCtrl> openStationMode() { return openTab<trip::TakeBus2ViewCtrl>(); }
  // The message of the alert in front, and its button pressed.
  std::string answerAlert(const std::string& button = "YES") {
    auto alert = platform::ui::Presentation::shared().frontAlert();
    if (!alert) return "(no alert)";
    const std::string message = alert->message();
    app_->pressAlertButton(button);
    return message;
  }
  bool alertShown() const { return platform::ui::Presentation::shared().frontAlert() != nullptr; }

  std::shared_ptr<platform::ui::ViewController> home_;
  std::shared_ptr<trip::BusTabBarCtrl> tabs_;
  std::unique_ptr<platform::ui::App> app_;
};
