#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "data/records/LineBean.h"
#include "lines/LineDetailTab.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace lines {

class LineTabBarCtrl;

// The station list tab of the line detail container: one row per stop of the
// shown direction in travel order, each telling how many of the buses of the
// container's last poll are coming to it (at the first stop: how many have
// left it), under a header with the line's departure times. A tap on a stop
// asks the real-time service, on a work thread, for a text about the buses
// coming to it and shows that text for two seconds in an overlay; one such
// request runs at a time.
//
// Main thread only (but for the body of its work thread, which works on the
// values copied at the tap and hands its text to the main thread). Made by
// the screen registry as a tab of LineTabBarCtrl, which owns it; it refers to
// the container weakly.
class StationTableViewCtrl : public platform::ui::ViewController,
                             public platform::ui::TableViewDataSource,
                             public platform::ui::TableViewDelegate,
                             public LineDetailTab {
 public:
  std::optional<data::LineBean> _selectLine;
  // The shown direction's line, whose stops are the rows.
  std::optional<data::LineBean> _busLine;
  std::optional<std::string> _busTimes;
  std::optional<std::string> _departTime;
  std::shared_ptr<platform::ui::TableView> _tableResult;
  std::optional<double> _navh;
  std::shared_ptr<platform::Image> _stationIcon, _stationBegin, _stationEnd, _stationLine, _comingIcon;
  std::weak_ptr<LineTabBarCtrl> _navCtrl;
  // An arrival-text request is running.
  std::atomic<bool> _threadFlg{false};
  // The stop last tapped.
  std::optional<data::StationBean> _selSta;
  static constexpr double _ratio = 0.8;

  void viewDidLoad() override;
  // Takes the container's direction afresh and shows its current buses.
  void viewWillAppear(bool animated) override;
  void didReceiveMemoryWarning() override { ViewController::didReceiveMemoryWarning(); }
  // Shows the container's direction: its stops (or buses) become the rows.
  void showDirection(const data::LineBean& selectLine, const data::LineBean& line, uint64_t switches) override;
  // Reloads the rows with the container's last poll.
  void busesChanged(const std::optional<std::string>& busTimes) override;
  // Shows the given direction of the line; another direction than the one
  // shown starts from the list's top.
  void showLine(const std::optional<data::LineBean>& selectLine, const std::optional<data::LineBean>& line);

  std::optional<double> tableView_heightForHeaderInSection(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::View> tableView_viewForHeaderInSection(platform::ui::TableView& tableView,
                                                                       int section) override;
  int tableView_numberOfRowsInSection(platform::ui::TableView& tableView, int section) override;
  std::optional<double> tableView_heightForRowAtIndexPath(platform::ui::TableView& tableView,
                                                          const platform::ui::IndexPath& indexPath) override;
  std::shared_ptr<platform::ui::TableViewCell> tableView_cellForRowAtIndexPath(
      platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
  void tableView_didSelectRowAtIndexPath(platform::ui::TableView& tableView,
                                         const platform::ui::IndexPath& indexPath) override;

  // The number of the container's buses that belong to row `row`.
  int busCount(size_t row) const;

 private:
  // The work thread's body: the arrival text of one stop, handed to the main thread.
  static void threadFun(std::weak_ptr<StationTableViewCtrl> screen, std::string url, int64_t lineCode, int64_t sxx,
                        int64_t zd, std::string stop);
  // The arrival text shown for two seconds over the tab (main thread).
  void showArrivalText(const std::string& text);
};

}  // namespace lines
