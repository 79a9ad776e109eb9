#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/map/TransitRouteSearch.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "trip/planner/TransferBean.h"

namespace trip {

// The list of plans of one trip search, under a header with the start and
// the destination. It lists map-kit transit routes (`_sendType` 1, from
// address mode: each row numbered, its bus lines joined by "--"), with three
// route preferences that search again, or local plans of the station-mode
// search (`_sendType` 2: "12路", "12路--5路"). A tapped row opens its steps
// ("toTransferStepInfo").
//
// Main thread. Made by the screen registry for "toTransferView" or
// "toTransferView2" and owned by the navigation controller; the opener sets
// the fields of its kind before the view loads. It owns its views, its
// images and its route searcher, and is the searcher's delegate while shown.
class BusTransferViewCtrl : public platform::ui::ViewController,
                            public platform::ui::TableViewDataSource,
                            public platform::ui::TableViewDelegate,
                            public platform::map::TransitRouteSearchDelegate {
 public:
  BusTransferViewCtrl() = default;

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void didReceiveMemoryWarning() override { ViewController::didReceiveMemoryWarning(); }

  // The preference segments: a new search with the segment's policy.
  void segmentedChanged(platform::ui::Object* sender);
  // Searches the routes again with `policy`; the waiting indicator turns
  // while a search that was sent is under way.
  void getTransitResult(int policy);
  void onGetTransitRouteResult(platform::map::TransitRouteSearch& searcher,
                               const platform::map::TransitRouteResult& result, int error) override;

  std::optional<double> tableView_heightForHeaderInSection(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::View> tableView_viewForHeaderInSection(platform::ui::TableView& tableView,
                                                                       int section) override;
  int tableView_numberOfRowsInSection(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> tableView_cellForRowAtIndexPath(
      platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
  void tableView_didSelectRowAtIndexPath(platform::ui::TableView& tableView,
                                         const platform::ui::IndexPath& indexPath) override;
  void prepareForSegue_sender(platform::ui::StoryboardSegue& segue, platform::ui::Object* sender) override;

  // The text of a map-kit route's row `row` ("2. 12路--5路"), and of a local
  // plan's row ("12路--5路"), which also gives the plan's line names their
  // "路" (the plan is changed in place).
  static std::string routeRowText(const platform::map::TransitRouteLine& route, int row);
  static std::string planRowText(TransferBean& plan);

  std::optional<int64_t> _sendType;
  std::optional<std::vector<platform::map::TransitRouteLine>> _resultList;
  std::optional<platform::map::TransitRouteLine> _selectLine;
  std::shared_ptr<platform::map::PoiInfo> _start;
  std::shared_ptr<platform::map::PoiInfo> _end;
  std::optional<std::vector<TransferBean>> _resultList2;
  std::optional<TransferBean> _selectLine2;
  std::optional<std::string> _start2;
  std::optional<std::string> _end2;
  std::shared_ptr<platform::Image> _startIcon;
  std::shared_ptr<platform::Image> _endIcon;
  std::shared_ptr<platform::Image> _arrowIcon;
  std::shared_ptr<platform::ui::TableView> _tableResult;
  std::shared_ptr<platform::ui::SegmentedControl> _segmentCtrl;
  double _segHeight = 0.0;
  std::shared_ptr<platform::map::TransitRouteSearch> _searcher;
  std::shared_ptr<platform::map::TransitRoutePlanOption> _transitRouteSearchOption;
  std::shared_ptr<platform::ui::ActivityIndicatorView> _waitView;

 private:
  size_t rowCount() const;
};

}  // namespace trip
