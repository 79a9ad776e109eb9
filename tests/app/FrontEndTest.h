#pragma once

#include <memory>

#include "ScreenTest.h"
#include "app/ScreenDriver.h"
#include "lines/LineQueryViewCtrl.h"
#include "lines/LineTabBarCtrl.h"
#include "platform/ui/AlertView.h"

// The front-ends' fixture: the search screens of the real Staten Island
// network in a navigation controller, the line search selected, and a
// screen driver over their window.
class FrontEndTest : public SearchTabsTest {
 protected:
  void SetUp() override {
    SearchTabsTest::SetUp();
    open(0);
    driver_ = std::make_unique<app::ScreenDriver>(app_->window());
    lineSearch_ = tab<lines::LineQueryViewCtrl>(0);
    ASSERT_TRUE(lineSearch_);
  }
  void TearDown() override {
    driver_.reset();
    SearchTabsTest::TearDown();
  }
  // Shows the network alert the app shows when it has no connection.
  static std::shared_ptr<platform::ui::AlertView> showAlert(std::vector<std::string> others = {}) {
    auto alert =
        std::make_shared<platform::ui::AlertView>("提示", "网络连接出现问题", nullptr, "YES", std::move(others));
    alert->show();
    return alert;
  }
  std::shared_ptr<lines::LineTabBarCtrl> openedLine() {
    return std::dynamic_pointer_cast<lines::LineTabBarCtrl>(app_->topViewController());
  }
  // The rows the line search's results table shows, top to bottom.
  std::vector<std::string> results() { return visibleTexts(*lineSearch_->_searchDisplay->searchResultsTableView()); }

  std::unique_ptr<app::ScreenDriver> driver_;
  std::shared_ptr<lines::LineQueryViewCtrl> lineSearch_;
};
