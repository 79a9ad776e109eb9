#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/map/TransitRoute.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "trip/planner/TransferManager.h"

namespace trip {

// The steps of one chosen plan as a list of 60-point rows: the start, one
// row per step with its icon (bus or walk) and sentence, the destination.
// It shows a map-kit transit route (`_sendType` 1: `_selectLine`, `_start`,
// `_end`), with a map button that opens the route map ("toMapLine"), or a
// local plan of the station-mode search (`_sendType` 2: `_selectPlan`,
// `_start2`, `_end2`), whose steps it builds anew each time it appears.
// Read-only: a tap on a row does nothing.
//
// Main thread. Made by the screen registry for the segue
// "toTransferStepInfo" and owned by the navigation controller; the list of
// plans fills its fields before it appears. It owns its views, its images
// and its TransferManager.
class TransferStepsViewCtrl : public platform::ui::ViewController,
                              public platform::ui::TableViewDataSource,
                              public platform::ui::TableViewDelegate {
 public:
  TransferStepsViewCtrl() = default;

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void didReceiveMemoryWarning() override { ViewController::didReceiveMemoryWarning(); }

  // The map button: opens the route map of the route.
  void RightBtnAction(platform::ui::Object* sender);
  void prepareForSegue_sender(platform::ui::StoryboardSegue& segue, platform::ui::Object* sender) override;

  int tableView_numberOfRowsInSection(platform::ui::TableView& tableView, int section) override;
  std::optional<double> tableView_heightForRowAtIndexPath(platform::ui::TableView& tableView,
                                                          const platform::ui::IndexPath& indexPath) override;
  std::shared_ptr<platform::ui::TableViewCell> tableView_cellForRowAtIndexPath(
      platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;

  TransferManager _transferMan;
  std::optional<int64_t> _sendType;
  std::optional<platform::map::TransitRouteLine> _selectLine;
  std::shared_ptr<platform::map::PoiInfo> _start;
  std::shared_ptr<platform::map::PoiInfo> _end;
  std::optional<TransferBean> _selectPlan;
  std::optional<TransferStep> _selectLine2;
  std::optional<std::string> _start2;
  std::optional<std::string> _end2;
  std::shared_ptr<platform::Image> _startIcon;
  std::shared_ptr<platform::Image> _endIcon;
  std::shared_ptr<platform::Image> _lineIcon;
  std::shared_ptr<platform::Image> _walkIcon;
  std::shared_ptr<platform::Image> _busIcon;
  std::shared_ptr<platform::ui::TableView> _tableResult;

 private:
  // The number of steps shown; none without a plan of the screen's kind.
  std::optional<size_t> stepCount() const;
  // The icon and text of step `index`, and whether its text wraps.
  struct StepRow {
    std::shared_ptr<platform::Image> icon;
    std::string text;
    bool wraps = false;
  };
  StepRow stepRow(size_t index) const;
};

}  // namespace trip
