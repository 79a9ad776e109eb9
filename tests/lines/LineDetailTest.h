#pragma once

#include <memory>
#include <string>
#include <vector>

#include "BusDataServer.h"
#include "ScreenTest.h"
#include "data/BusMonitor.h"
#include "lines/BusTableViewCtrl.h"
#include "lines/LineQueryViewCtrl.h"
#include "lines/LineTabBarCtrl.h"
#include "lines/LineTableViewCtrl.h"
#include "lines/StationTableViewCtrl.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Presentation.h"
#include "platform/ui/ProgressHUD.h"

// The line detail screens against the local bus-data server (in process,
// Staten Island at 08:00:00): the search container on a navigation stack, from
// whose line search the rider opens a line, as on the phone.
class LineDetailTest : public SearchTabsTest {
 protected:
  // The container's loading overlay and the diagram's hint after a mark.
  static inline const std::string kLoading = "\u00A0车辆加载中...";
  static inline const std::string kHint = "请切换到车列表选择车辆";

  void SetUp() override {
    SearchTabsTest::SetUp();
    data::ConstData::setGoServerBase(bus_.realtimeBase());
  }

  // Opens the search container, types `name` into the line search and taps
  // result `row`; the container of that line is then on top.
  void openLine(const std::string& name, int row) {
    open(0);
    auto search = tab<lines::LineQueryViewCtrl>(0);
    ASSERT_TRUE(app_->tapView(search->_searchBar));
    ASSERT_TRUE(app_->typeText(name));
    ASSERT_TRUE(app_->tapRow(*search->_searchDisplay->searchResultsTableView(), {0, row}));
    container_ = std::dynamic_pointer_cast<lines::LineTabBarCtrl>(app_->topViewController());
    ASSERT_TRUE(container_);
    settle();
  }
  // Runs what the main run loop has to do now (the layers' display pass,
  // the work threads' answers), without moving the clock.
  void settle() {
    auto& loop = platform::RunLoop::main();
    for (int i = 0; i < 3; ++i) loop.runOnce();
    app_->layout();
  }
  // Waits for the work threads that are not sleeping to hand over their answers.
  void awaitRequests(int depart, int arrival = 0) {
    runUntil([&] {
      return bus_.count(busdata::Server::kDepartPath) >= depart && bus_.count(busdata::Server::kArrivalPath) >= arrival;
    });
  }
  template <class T>
  std::shared_ptr<T> containerTab(int index) {
    return std::dynamic_pointer_cast<T>(container_->viewControllers().at(static_cast<size_t>(index)));
  }
  // The bodies of the bus-position requests, oldest first.
  std::vector<std::string> busRequests() const {
    std::vector<std::string> out;
    for (const auto& r : bus_.requests())
      if (r.path == busdata::Server::kBusesPath) out.push_back(r.body);
    return out;
  }
  std::string busBody(int64_t lineCode, int64_t sxx) const {
    return "lineCode=" + std::to_string(lineCode) + "&sxx=" + std::to_string(sxx) +
           "&IMEI=" + data::BusMonitor::gen_uuid();
  }
  // Whether an overlay with this text is on show.
  static bool overlayShown(const std::string& text) {
    for (const auto& hud : platform::ui::Presentation::shared().visibleOverlays())
      if (hud->labelText == text && hud->isVisibleOnScreen()) return true;
    return false;
  }

  // A made-up line of `n` stops, 100 m apart along a street running north:
  // direction 0 in ascending stop order, direction 1 the reverse.
  static data::LineBean syntheticLine(int n, int64_t sxx) {
    data::LineBean line;
    line.lineName = "T1";
    line.sxx = sxx;
    for (int i = 0; i < n; ++i) {
      const int64_t zd = sxx == 0 ? i + 1 : n - i;
      data::StationBean s;
      s.stationId = zd;
      s.stationName = "站" + std::to_string(zd);
      s.sxx = sxx;
      s.lat = 40.60 + 0.0009 * static_cast<double>(zd);
      s.lng = -74.10;
      s.distance = i == 0 ? 0.0 : 100.0;
      line.stations.push_back(s);
    }
    if (n > 0) {
      line.beginStation = line.stations.front().stationName;
      line.endStation = line.stations.back().stationName;
    }
    return line;
  }
  // A bus of the made-up line placed as the bus-position request places it.
  static data::BusBean bus(int64_t code, int64_t sxx, int64_t leftStation, double leftDistance = 0.5) {
    data::BusBean b;
    b.busCode = code;
    b.sxx = sxx;
    b.leftStation = leftStation;
    b.leftDistance = leftDistance;
    b.lat = 40.60 + 0.0009 * static_cast<double>(leftStation);
    b.lng = -74.10;
    return b;
  }
  // The container of the made-up line (no line code: it loads nothing and
  // polls nothing), pushed on a navigation stack with tab `tab` selected.
  void openSynthetic(int n0, int n1, int tab = 0, int64_t sxx = 0) {
    container_ = std::dynamic_pointer_cast<lines::LineTabBarCtrl>(platform::ui::ScreenRegistry::make("LineTabBarCtrl"));
    ASSERT_TRUE(container_);
    data::LineBean chosen;
    chosen.lineName = "T1";
    chosen.sxx = sxx;
    container_->_selectLine = chosen;
    container_->_line0 = syntheticLine(n0, 0);
    container_->_line1 = syntheticLine(n1, 1);
    container_->setSelectedIndex(tab);
    pushOnPlainRoot(container_);
    // Nothing polls for the made-up line, so the loading overlay covers the
    // screen (and takes its taps) for its ten seconds: the rider waits them out.
    ASSERT_TRUE(overlayShown(kLoading));
    advance(platform::Seconds(10));
    ASSERT_FALSE(overlayShown(kLoading));
  }
  // The container of a line of the city as the search hands it over,
  // pushed on a navigation stack whose root is a plain screen.
  void openDirect(int64_t lineCode, int64_t sxx, const std::string& name = "S78") {
    container_ = std::dynamic_pointer_cast<lines::LineTabBarCtrl>(platform::ui::ScreenRegistry::make("LineTabBarCtrl"));
    ASSERT_TRUE(container_);
    data::LineBean chosen;
    chosen.lineCode = lineCode;
    chosen.lineName = name;
    chosen.sxx = sxx;
    container_->_selectLine = chosen;
    pushOnPlainRoot(container_);
  }
  // Shows `screen` pushed on a navigation stack whose root is a plain screen.
  void pushOnPlainRoot(std::shared_ptr<platform::ui::ViewController> screen) {
    nav_ = platform::ui::NavigationController::withRoot(std::make_shared<platform::ui::ViewController>());
    app_ = std::make_unique<platform::ui::App>(nav_);
    nav_->pushViewController_animated(screen, true);
    settle();
  }
  // Stores buses as a poll does and refreshes the selected tab.
  void poll(std::vector<data::BusBean> buses) {
    container_->gBusData = std::move(buses);
    if (!container_->gBusData.empty()) container_->receiveNotification();
    settle();
  }

  testsupport::BusDataServer bus_;
  std::shared_ptr<lines::LineTabBarCtrl> container_;
};
