/*
 * Lists transit plans between two places and hands the chosen one to the steps screen. In map
 * route mode it sends an asynchronous route search with the policy of the selected preference
 * segment and fills _resultList when the searcher calls back; in local plan mode it shows the
 * plans already in _resultList2. The controller is the searcher's delegate only between
 * viewWillAppear and viewWillDisappear. A tapped row is copied into _selectLine or _selectLine2
 * and passed on, with the two endpoints, in prepareForSegue_sender.
 */
#include "trip/screens/BusTransferViewCtrl.h"

#include <iterator>

#include "data/ConstData.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/StoryboardSegue.h"
#include "platform/ui/Window.h"
#include "rows/RowCell.h"
#include "trip/screens/PlanKind.h"
#include "trip/screens/TransferStepsViewCtrl.h"

namespace trip {

using namespace platform::ui;
using platform::map::TransitPolicy;
using platform::map::TransitStepType;

namespace {

// Used both as the header's reported height and as the height of the header view built for it.
constexpr double kHeaderHeight = 36.0;
// Only map route mode sets _segHeight to this; the table starts at _segHeight, so in other modes
// it starts at the initial value of _segHeight.
constexpr double kSegmentHeight = 32.0;
constexpr const char* kRoad = "路";

// Policies of the preference segments, in segment order.
constexpr TransitPolicy kSegmentPolicies[] = {TransitPolicy::TimeFirst, TransitPolicy::WalkFirst,
                                              TransitPolicy::TransferFirst};

// Appends the road suffix unless the name contains it anywhere: "12" becomes "12路", "12路" stays.
std::string withRoad(const std::string& name) { return name.find(kRoad) == std::string::npos ? name + kRoad : name; }

}  // namespace

// The height leaves out both the status bar and the navigation bar.
void BusTransferViewCtrl::loadView() {
  // As the screen definition lays it out: below the navigation bar.
  auto v = std::make_shared<View>(
      platform::Rect(0, 0, Window::kWidth, Window::kHeight - Window::kStatusBarHeight - NavigationBar::kHeight));
  v->setBackgroundColor(platform::Color::whiteColor());
  setView(v);
}

void BusTransferViewCtrl::viewDidLoad() {
  ViewController::viewDidLoad();
  _searcher = std::make_shared<platform::map::TransitRouteSearch>();
  _waitView = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::Gray);
  const auto bounds = view()->bounds();
  // Only map route mode gets preference segments, each tied to a policy in kSegmentPolicies.
  if (_sendType == kMapRoute) {
    _segHeight = kSegmentHeight;
    _segmentCtrl = std::make_shared<SegmentedControl>(std::vector<std::string>{"较快捷", "少步行", "少换乘"});
    _segmentCtrl->setFrame({0, 0, bounds.width(), _segHeight});
    _segmentCtrl->setSelectedSegmentIndex(0);
    _segmentCtrl->addTarget(this, &BusTransferViewCtrl::segmentedChanged, ControlEvent::ValueChanged);
    view()->addSubview(_segmentCtrl);
  }
  setEdgesForExtendedLayout(RectEdge::None);
  // The table keeps the view's height below the segments: its last rows stay reachable.
  _tableResult = std::make_shared<TableView>(
      platform::Rect(0, _segHeight, bounds.width(), bounds.height() - _segHeight), TableViewStyle::Plain);
  _tableResult->setBackgroundColor(platform::Color::whiteColor());
  _tableResult->setEditing_animated(false, false);
  _tableResult->setDataSource(this);
  _tableResult->setDelegate(this);
  _startIcon = platform::Image::named("bustransfer_start");
  _endIcon = platform::Image::named("bustransfer_finish");
  _arrowIcon = platform::Image::named("bustransfer_arrow");
  view()->addSubview(_tableResult);
  // The indicator turns over the middle of the list.
  _waitView->setCenter({bounds.width() / 2, bounds.height() / 2});
}

// Set on each appearance and cleared in viewWillDisappear, so the searcher holds no delegate
// pointer to this controller while it is off screen.
void BusTransferViewCtrl::viewWillAppear(bool) {
  if (_searcher) _searcher->setDelegate(this);
}

void BusTransferViewCtrl::viewWillDisappear(bool) {
  if (_searcher) _searcher->setDelegate(nullptr);
}

// An index outside the three segments, such as -1 for no selection, sends nothing.
void BusTransferViewCtrl::segmentedChanged(Object*) {
  if (!_segmentCtrl) return;
  const int index = _segmentCtrl->selectedSegmentIndex();
  if (index < 0 || index >= static_cast<int>(std::size(kSegmentPolicies))) return;
  getTransitResult(static_cast<int>(kSegmentPolicies[index]));
}

// policy is the integer value of a TransitPolicy taken from kSegmentPolicies.
void BusTransferViewCtrl::getTransitResult(int policy) {
  bool sent = false;
  if (_transitRouteSearchOption) {
    // The option is address mode's own object: policy and city stay set in it.
    _transitRouteSearchOption->transitPolicy = policy;
    _transitRouteSearchOption->city = data::ConstData::curCityName();
    if (_searcher) sent = _searcher->transitSearch(*_transitRouteSearchOption);
  }
  // Only a search that went out has an answer to wait for; without one the
  // indicator would turn for ever.
  if (!sent || !_waitView) return;
  view()->addSubview(_waitView);
  _waitView->startAnimating();
}

void BusTransferViewCtrl::onGetTransitRouteResult(platform::map::TransitRouteSearch&,
                                                  const platform::map::TransitRouteResult& result, int error) {
  // A failed answer keeps the previous list on screen; either way the indicator stops and leaves
  // the view.
  if (error == 0) {
    _resultList = result.routes;
    if (_tableResult) _tableResult->reloadData();
  }
  if (_waitView) {
    _waitView->stopAnimating();
    _waitView->removeFromSuperview();
  }
}

std::optional<double> BusTransferViewCtrl::tableView_heightForHeaderInSection(TableView&, int) { return kHeaderHeight; }

// Fixed frames, left to right: start icon, start name, arrow, end icon, end name; only section 0
// has a header.
std::shared_ptr<View> BusTransferViewCtrl::tableView_viewForHeaderInSection(TableView&, int section) {
  if (section != 0) return nullptr;
  auto header = std::make_shared<View>(platform::Rect(0, 0, view()->bounds().width(), kHeaderHeight));
  auto image = [&](const platform::Rect& frame, const std::shared_ptr<platform::Image>& icon) {
    auto v = std::make_shared<ImageView>(frame);
    v->setImage(icon);
    header->addSubview(v);
  };
  auto label = [&](const platform::Rect& frame, const std::string& text) {
    auto l = std::make_shared<Label>(frame);
    l->setBackgroundColor(platform::Color::whiteColor());
    l->setFont(platform::Font::boldSystemFontOfSize(12));
    l->setTextAlignment(platform::TextAlignment::Left);
    l->setTextColor(platform::Color::blackColor());
    l->setText(text);
    header->addSubview(l);
  };
  // Route mode shows the names of the _start and _end places, local mode the stop names _start2
  // and _end2; a missing value shows as empty.
  const bool route = _sendType == kMapRoute;
  image({5, 2, 27, 32}, _startIcon);
  label({32, 8, 88, 20}, route ? (_start ? _start->name.value_or("") : "") : _start2.value_or(""));
  image({120, 12, 26, 12}, _arrowIcon);
  image({155, 2, 27, 32}, _endIcon);
  label({183, 8, 88, 20}, route ? (_end ? _end->name.value_or("") : "") : _end2.value_or(""));
  return header;
}

// Any other _sendType, and a missing list, give no rows.
size_t BusTransferViewCtrl::rowCount() const {
  if (_sendType == kMapRoute) return _resultList ? _resultList->size() : 0;
  if (_sendType == kLocalPlan) return _resultList2 ? _resultList2->size() : 0;
  return 0;
}

int BusTransferViewCtrl::tableView_numberOfRowsInSection(TableView&, int) { return static_cast<int>(rowCount()); }

// Example: row 0 with bus steps titled A and B gives "1. A--B"; a route without bus steps gives an
// empty text, and a bus step without vehicleInfo adds only its separator.
std::string BusTransferViewCtrl::routeRowText(const platform::map::TransitRouteLine& route, int row) {
  std::string text;
  if (!route.steps) return text;
  bool first = true;
  for (const auto& step : *route.steps) {
    if (step.stepType != static_cast<int>(TransitStepType::Bus)) continue;  // subway and walks are not listed
    text += first ? std::to_string(row + 1) + ". " : "--";
    first = false;
    if (step.vehicleInfo) text += step.vehicleInfo->title.value_or("");
  }
  return text;
}

std::string BusTransferViewCtrl::planRowText(TransferBean& plan) {
  const std::string first = withRoad(plan.lineName.value_or(""));
  plan.lineName = first;
  std::string text = first;
  if (!plan.passStation.empty()) {
    text += "--";
    auto& second = plan.passStation.front();
    if (second.lineName) {
      second.lineName = withRoad(*second.lineName);
      text += *second.lineName;
    }
  }
  return text;
}

std::shared_ptr<TableViewCell> BusTransferViewCtrl::tableView_cellForRowAtIndexPath(TableView& tableView,
                                                                                    const IndexPath& indexPath) {
  auto cell = rows::makeRowCell(tableView);
  const int row = indexPath.row;
  // A row beyond the current list gets an empty cell.
  if (row < 0 || static_cast<size_t>(row) >= rowCount()) return cell;
  if (_sendType == kMapRoute) {
    cell->textLabel()->setText(routeRowText((*_resultList)[static_cast<size_t>(row)], row));
  } else {
    // The names with "路" stay in the list: the steps screen gets them so.
    cell->textLabel()->setText(planRowText((*_resultList2)[static_cast<size_t>(row)]));
  }
  return cell;
}

void BusTransferViewCtrl::tableView_didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath) {
  // The row is checked against the list as it stands now (an answer may have replaced it).
  const int row = indexPath.row;
  if (row < 0 || static_cast<size_t>(row) >= rowCount()) return;
  if (_sendType == kMapRoute) {
    _selectLine = (*_resultList)[static_cast<size_t>(row)];
  } else {
    _selectLine2 = (*_resultList2)[static_cast<size_t>(row)];
  }
  // The segue calls prepareForSegue_sender, which hands the stored selection to the steps screen.
  performSegueWithIdentifier("toTransferStepInfo", this);
}

void BusTransferViewCtrl::prepareForSegue_sender(StoryboardSegue& segue, Object*) {
  // A destination of another type gets nothing.
  auto steps = std::dynamic_pointer_cast<TransferStepsViewCtrl>(segue.destinationViewController());
  if (!steps) return;
  // Each mode copies only its own selection and endpoints; any other _sendType copies the mode
  // alone.
  steps->_sendType = _sendType;
  if (_sendType == kMapRoute) {
    steps->_selectLine = _selectLine;
    steps->_start = _start;
    steps->_end = _end;
  } else if (_sendType == kLocalPlan) {
    steps->_selectPlan = _selectLine2;
    steps->_start2 = _start2;
    steps->_end2 = _end2;
  }
}

}  // namespace trip
