#include "lines/StationQueryViewCtrl.h"

#include "data/ConstData.h"
#include "lines/SectionHeader.h"
#include "lines/StationLineViewCtrl.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StoryboardSegue.h"
#include "platform/ui/TabBarController.h"

namespace lines {

using data::ConstData;
using namespace platform::ui;

namespace {

constexpr double kSearchBarHeight = 44.0;
constexpr double kHeaderHeight = 16.0;
constexpr const char* kCellId = "cellid";

}  // namespace

StationQueryViewCtrl::StationQueryViewCtrl() = default;

std::shared_ptr<TableView> StationQueryViewCtrl::resultsTable() const {
  return _searchDisplay ? _searchDisplay->searchResultsTableView() : nullptr;
}

void StationQueryViewCtrl::viewDidLoad() {
  ViewController::viewDidLoad();
  _bMask = false;
  auto nav = navigationController();
  _navh = nav ? nav->navigationBar()->bounds().height() : 0;
  auto root = view();
  const auto bounds = root->bounds();
  _masterView = std::make_shared<View>(platform::Rect(0, _navh + ConstData::statusBarHeight, bounds.width(),
                                                      bounds.height()));

  _searchBar = std::make_shared<SearchBar>(platform::Rect(0, 0, root->frame().width(), kSearchBarHeight));
  _searchBar->setDelegate(this);
  _searchBar->barTintColor = platform::Color::blueColor();
  _searchBar->setPlaceholder("请输入公交站点");

  _searchDisplay = SearchDisplayController::create(_searchBar, this);
  _searchDisplay->setSearchResultsDataSource(this);
  _searchDisplay->setSearchResultsDelegate(this);

  // The table ends above the container's tab bar.
  auto tabs = tabBarController();
  const double tabBarHeight = tabs ? tabs->tabBar()->bounds().height() : 0;
  const double barHeight = _searchBar->bounds().height();
  _tableResult = std::make_shared<TableView>(
      platform::Rect(0, barHeight, bounds.width(),
                     bounds.height() - barHeight - tabBarHeight - _navh - ConstData::statusBarHeight),
      TableViewStyle::Plain);
  _tableResult->setDelegate(this);
  _tableResult->setDataSource(this);

  _masterView->addSubview(_searchBar);
  _masterView->addSubview(_tableResult);
  root->addSubview(_masterView);
}

void StationQueryViewCtrl::viewWillAppear(bool) {
  // The trip-planning tabs of the same container put a button there.
  if (auto tabs = tabBarController()) tabs->navigationItem()->setRightBarButtonItem_animated(nullptr, false);
  reloadHistory();
}

void StationQueryViewCtrl::reloadHistory() {
  _stationHis = _stationMan.getStationHistory();
  if (_tableResult) _tableResult->reloadData();
}

void StationQueryViewCtrl::showSearchView() {
  if (auto nav = navigationController()) nav->setNavigationBarHidden(true, false);
  const auto bounds = view()->bounds();
  if (_masterView)
    _masterView->setFrame({0, ConstData::statusBarHeight, bounds.width(), bounds.height()});
  if (_searchDisplay) _searchDisplay->setActive_animated(true, false);
  _bMask = true;
}

void StationQueryViewCtrl::dissmissSearchView() {
  if (auto nav = navigationController()) nav->setNavigationBarHidden(false, false);
  const auto bounds = view()->bounds();
  if (_masterView)
    _masterView->setFrame({0, ConstData::statusBarHeight + _navh, bounds.width(), bounds.height()});
  if (_searchDisplay) _searchDisplay->setActive_animated(false, false);
  _bMask = false;
}

void StationQueryViewCtrl::searchBarTextDidBeginEditing(SearchBar&) {
  if (!_bMask) showSearchView();
}

void StationQueryViewCtrl::searchBar_textDidChange(SearchBar&, const std::string& text) {
  if (!_bMask) return;
  _search_station = text;
  // The text is bound inside a LIKE pattern, never pasted into SQL.
  _stationList = _stationMan.queryStations(_search_station);
  if (auto results = resultsTable()) results->reloadData();
}

void StationQueryViewCtrl::searchBarCancelButtonClicked(SearchBar&) {
  dissmissSearchView();
  if (_searchBar) {
    _searchBar->endEditing(true);
    _searchBar->resignFirstResponder();
  }
}

bool StationQueryViewCtrl::searchBarShouldEndEditing(SearchBar& bar) {
  bar.resignFirstResponder();
  auto results = resultsTable();
  if (results && !results->isHidden()) return !_bMask;
  dissmissSearchView();
  return true;
}

std::optional<double> StationQueryViewCtrl::tableView_heightForHeaderInSection(TableView&, int) {
  return kHeaderHeight;
}

std::shared_ptr<View> StationQueryViewCtrl::tableView_viewForHeaderInSection(TableView& tableView, int section) {
  if (section != 0) return nullptr;
  return makeSectionHeader(view()->bounds().width(), kHeaderHeight,
                           isHistoryTable(tableView) ? "最近搜索" : "您要找的是不是", 1.0);
}

int StationQueryViewCtrl::tableView_numberOfRowsInSection(TableView& tableView, int) {
  // The history table's last row clears the history, present even when empty.
  if (isHistoryTable(tableView)) return static_cast<int>(_stationHis.size()) + 1;
  return static_cast<int>(_stationList.size());
}

std::shared_ptr<TableViewCell> StationQueryViewCtrl::tableView_cellForRowAtIndexPath(TableView& tableView,
                                                                                     const IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCellWithIdentifier(kCellId);
  if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, kCellId);
  cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
  cell->setSelectionStyle(TableViewCellSelectionStyle::None);
  auto label = cell->textLabel();
  label->setTextAlignment(platform::TextAlignment::Left);
  label->setTextColor(platform::Color::blackColor());
  label->setText("");
  if (indexPath.row < 0) return cell;
  const auto row = static_cast<size_t>(indexPath.row);
  const auto& list = isHistoryTable(tableView) ? _stationHis : _stationList;
  if (isHistoryTable(tableView) && row == _stationHis.size()) {
    cell->setAccessoryType(TableViewCellAccessoryType::None);
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setTextColor(platform::Color::grayColor());
    label->setText("清空历史记录");
  } else if (row < list.size()) {
    label->setText(list[row]);
  }
  return cell;
}

void StationQueryViewCtrl::tableView_didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
  // A row index is checked against the list as it stands now: a stale one
  // does nothing.
  if (indexPath.row < 0) return;
  const auto row = static_cast<size_t>(indexPath.row);
  if (isHistoryTable(tableView)) {
    if (row == _stationHis.size()) {
      _stationMan.clearStationHistory();
      _stationHis.clear();
      _tableResult->reloadData();
      return;
    }
    if (row > _stationHis.size()) return;
    _selectStation = _stationHis[row];
    openSelectedStation();
    return;
  }
  if (row >= _stationList.size()) return;
  const std::string name = _stationList[row];
  bool known = false;
  for (const auto& h : _stationHis)
    if (h == name) {
      known = true;
      break;
    }
  if (!known) {
    _stationHis.push_back(name);
    _stationMan.addStationHistory(name);
  }
  _selectStation = name;
  openSelectedStation();
}

void StationQueryViewCtrl::openSelectedStation() {
  dissmissSearchView();
  if (_searchBar) {
    _searchBar->endEditing(true);
    _searchBar->resignFirstResponder();
  }
  performSegueWithIdentifier("toSearchLine", this);
}

void StationQueryViewCtrl::prepareForSegue_sender(StoryboardSegue& segue, Object*) {
  reloadHistory();
  // Any other kind of destination is left alone.
  if (auto lines = std::dynamic_pointer_cast<StationLineViewCtrl>(segue.destinationViewController()))
    lines->setSelectStation(_selectStation);
}

}  // namespace lines
