/*
 * Runs a search tab: a blue search bar over a history table inside a master view, and a search
 * display controller whose results table shows matches. Hooks such as loadHistory, historyCount,
 * resultCount and the select methods supply the rows. _bMask records whether the search view is
 * shown. showSearchView hides the navigation bar and moves the master view up to the status bar,
 * and dissmissSearchView reverses both. Choosing a row dismisses the search and performs the
 * segue, whose destination receives the choice through handOver.
 */
#include "lines/SearchTabViewCtrl.h"

#include "data/ConstData.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StoryboardSegue.h"
#include "platform/ui/TabBarController.h"
#include "rows/RowCell.h"
#include "rows/SectionHeader.h"

namespace lines {

using data::ConstData;
using namespace platform::ui;

namespace {

constexpr double kSearchBarHeight = 44.0;
// Used both for the header height and for the header view built for section 0.
constexpr double kHeaderHeight = 16.0;

}  // namespace

// Null until viewDidLoad has made the display controller.
std::shared_ptr<TableView> SearchTabViewCtrl::resultsTable() const {
  return _searchDisplay ? _searchDisplay->searchResultsTableView() : nullptr;
}

void SearchTabViewCtrl::viewDidLoad() {
  ViewController::viewDidLoad();
  _bMask = false;
  auto nav = navigationController();
  // Kept so dissmissSearchView can put the master view back below the navigation bar.
  _navh = nav ? nav->navigationBar()->bounds().height() : 0;
  auto root = view();
  const auto bounds = root->bounds();
  _masterView =
      std::make_shared<View>(platform::Rect(0, _navh + ConstData::statusBarHeight, bounds.width(), bounds.height()));

  _searchBar = std::make_shared<SearchBar>(platform::Rect(0, 0, root->frame().width(), kSearchBarHeight));
  _searchBar->setDelegate(this);
  _searchBar->barTintColor = platform::Color::blueColor();
  _searchBar->setPlaceholder(placeholder());

  _searchDisplay = SearchDisplayController::create(_searchBar, this);
  _searchDisplay->setSearchResultsDataSource(this);
  _searchDisplay->setSearchResultsDelegate(this);
  _searchDisplay->setDelegate(this);

  // The table ends above the container's tab bar.
  auto tabs = tabBarController();
  const double tabBarHeight = tabs ? tabs->tabBar()->bounds().height() : 0;
  const double barHeight = _searchBar->bounds().height();
  // Example: with a bounds height of 600, a bar of 44, a tab bar of 49, a navigation bar of 44 and
  // a status bar of 20, the table is 443 high.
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

void SearchTabViewCtrl::viewWillAppear(bool) {
  // The trip-planning tabs of the same container put a button there.
  if (auto tabs = tabBarController()) tabs->navigationItem()->setRightBarButtonItem_animated(nullptr, false);
  // A choice recorded on another screen shows on return.
  reloadHistory();
}

void SearchTabViewCtrl::reloadHistory() {
  loadHistory();
  if (_tableResult) _tableResult->reloadData();
}

void SearchTabViewCtrl::showSearchView() {
  if (auto nav = navigationController()) nav->setNavigationBarHidden(true, false);
  const auto bounds = view()->bounds();
  if (_masterView) _masterView->setFrame({0, ConstData::statusBarHeight, bounds.width(), bounds.height()});
  if (_searchDisplay) _searchDisplay->setActive_animated(true, false);
  // This must be set after activation, so searchDisplayControllerDidEndSearch can tell a shown
  // search view.
  _bMask = true;
}

void SearchTabViewCtrl::searchDisplayControllerDidEndSearch(SearchDisplayController&) {
  // While on show the end is this screen's own dissmissSearchView.
  if (!_bMask || isAppearing()) return;
  dissmissSearchView();
  endSearchBarEditing();
}

void SearchTabViewCtrl::dissmissSearchView() {
  if (auto nav = navigationController()) nav->setNavigationBarHidden(false, false);
  const auto bounds = view()->bounds();
  if (_masterView) _masterView->setFrame({0, ConstData::statusBarHeight + _navh, bounds.width(), bounds.height()});
  if (_searchDisplay) _searchDisplay->setActive_animated(false, false);
  _bMask = false;
}

void SearchTabViewCtrl::showResults() {
  auto results = resultsTable();
  if (!results) return;
  results->setHidden(false);
  // Unhidden and raised above its siblings before reloading.
  if (auto parent = results->superview()) parent->bringSubviewToFront(results);
  results->reloadData();
}

void SearchTabViewCtrl::searchBarTextDidBeginEditing(SearchBar&) {
  // A second begin while shown is ignored.
  if (_bMask) return;
  showSearchView();
  searchDidBegin();
}

void SearchTabViewCtrl::searchBar_textDidChange(SearchBar&, const std::string& text) {
  // Text changes are ignored while the search view is not shown.
  if (!_bMask) return;
  searchTextChanged(text);
  if (auto results = resultsTable()) results->reloadData();
}

void SearchTabViewCtrl::endSearchBarEditing() {
  if (!_searchBar) return;
  _searchBar->endEditing(true);
  _searchBar->resignFirstResponder();
}

void SearchTabViewCtrl::searchBarCancelButtonClicked(SearchBar&) {
  dissmissSearchView();
  endSearchBarEditing();
}

bool SearchTabViewCtrl::searchBarShouldEndEditing(SearchBar& bar) {
  bar.resignFirstResponder();
  auto results = resultsTable();
  // While results are visible and the search view is shown, editing is kept going. Otherwise the
  // view is dismissed and editing ends.
  if (results && !results->isHidden()) return !_bMask;
  dissmissSearchView();
  return true;
}

std::optional<double> SearchTabViewCtrl::tableView_heightForHeaderInSection(TableView&, int) { return kHeaderHeight; }

std::shared_ptr<View> SearchTabViewCtrl::tableView_viewForHeaderInSection(TableView& tableView, int section) {
  if (section != 0) return nullptr;
  return rows::makeSectionHeader(view()->bounds().width(), kHeaderHeight,
                                 isHistoryTable(tableView) ? "最近搜索" : "您要找的是不是", headerAlpha());
}

int SearchTabViewCtrl::tableView_numberOfRowsInSection(TableView& tableView, int) {
  // The history table's last row clears the history, present even when empty.
  if (isHistoryTable(tableView)) return static_cast<int>(historyCount()) + 1;
  return static_cast<int>(resultCount());
}

std::shared_ptr<TableViewCell> SearchTabViewCtrl::tableView_cellForRowAtIndexPath(TableView& tableView,
                                                                                  const IndexPath& indexPath) {
  auto cell = rows::makeRowCell(tableView);
  styleRow(*cell);
  auto label = cell->textLabel();
  // A negative row gets a styled but empty cell.
  if (indexPath.row < 0) return cell;
  const auto row = static_cast<size_t>(indexPath.row);
  if (isHistoryTable(tableView)) {
    if (row == historyCount()) {
      cell->setAccessoryType(TableViewCellAccessoryType::None);
      label->setTextAlignment(platform::TextAlignment::Center);
      label->setTextColor(platform::Color::grayColor());
      label->setText("清空历史记录");
    } else if (row < historyCount()) {
      label->setText(historyRowText(row));
    }
  } else if (row < resultCount()) {
    label->setText(resultRowText(row));
  }
  return cell;
}

void SearchTabViewCtrl::tableView_didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
  // A row index is checked against the list as it stands now: a stale one
  // (the list changed since the row was shown) does nothing.
  if (indexPath.row < 0) return;
  const auto row = static_cast<size_t>(indexPath.row);
  if (isHistoryTable(tableView)) {
    if (row == historyCount()) {
      clearHistory();
      // Clearing reloads the history table and opens nothing.
      _tableResult->reloadData();
      return;
    }
    // A row past the clear row is stale and ignored.
    if (row > historyCount()) return;
    selectHistoryRow(row);
  } else {
    if (row >= resultCount()) return;
    selectResultRow(row);
  }
  openSelection();
}

void SearchTabViewCtrl::openSelection() {
  dissmissSearchView();
  endSearchBarEditing();
  // The search view is closed first, so the navigation bar shows again before leaving.
  performSegueWithIdentifier(segueIdentifier(), this);
}

void SearchTabViewCtrl::prepareForSegue_sender(StoryboardSegue& segue, Object*) {
  // A choice just recorded shows when the rider comes back.
  reloadHistory();
  handOver(segue.destinationViewController());
}

}  // namespace lines
