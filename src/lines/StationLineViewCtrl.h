#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/StationManager.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace lines {

// The lines through one stop: the station search sets `_selectStation` and
// pushes this screen ("toSearchLine"); it loads the lines through that stop
// once, lists them under a header with the stop name and their number, and
// opens the chosen line, in the chosen row's direction, in the line detail
// container ("toLineTable2"). It keeps no history.
//
// Main thread only; owned by the navigation controller that shows it. It
// owns its table and its StationManager.
class StationLineViewCtrl : public platform::ui::ViewController,
                            public platform::ui::TableViewDataSource,
                            public platform::ui::TableViewDelegate {
 public:
  StationLineViewCtrl();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void didReceiveMemoryWarning() override { ViewController::didReceiveMemoryWarning(); }

  std::optional<double> tableView_heightForHeaderInSection(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::View> tableView_viewForHeaderInSection(platform::ui::TableView& tableView,
                                                                       int section) override;
  int tableView_numberOfRowsInSection(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> tableView_cellForRowAtIndexPath(
      platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
  void tableView_didSelectRowAtIndexPath(platform::ui::TableView& tableView,
                                         const platform::ui::IndexPath& indexPath) override;

  void prepareForSegue_sender(platform::ui::StoryboardSegue& segue, platform::ui::Object* sender) override;

  // The stop name as a text property: an absent name reads as "".
  std::string selectStation() const { return _selectStation.value_or(""); }
  void setSelectStation(const std::optional<std::string>& name) { _selectStation = name; }

  data::StationManager _stationMan;
  std::optional<std::string> _selectStation;
  std::vector<data::LineBean> _lineList;
  std::shared_ptr<platform::ui::TableView> _tableResult;
  std::optional<data::LineBean> _selectLine;
};

}  // namespace lines
