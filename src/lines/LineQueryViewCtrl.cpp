#include "lines/LineQueryViewCtrl.h"

#include "data/ConstData.h"
#include "lines/LineRowText.h"
#include "lines/LineTabBarCtrl.h"
#include "lines/SectionHeader.h"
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

// A line row, set up afresh whatever the reused cell showed before.
std::shared_ptr<TableViewCell> lineCell(TableView& tableView) {
  auto cell = tableView.dequeueReusableCellWithIdentifier(kCellId);
  if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, kCellId);
  cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
  cell->setSelectionStyle(TableViewCellSelectionStyle::None);
  auto label = cell->textLabel();
  label->setTextAlignment(platform::TextAlignment::Left);
  label->setFont(platform::Font::fontWithName("Helvetica", 15.0));
  label->setLineBreakMode(platform::LineBreakMode::WordWrapping);
  label->setNumberOfLines(2);
  label->setTextColor(platform::Color::blackColor());
  label->setText("");
  return cell;
}

}  // namespace

LineQueryViewCtrl::LineQueryViewCtrl() = default;

std::shared_ptr<TableView> LineQueryViewCtrl::resultsTable() const {
  return _searchDisplay ? _searchDisplay->searchResultsTableView() : nullptr;
}

void LineQueryViewCtrl::viewDidLoad() {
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
  _searchBar->setPlaceholder("请输入公交线路");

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

void LineQueryViewCtrl::viewWillAppear(bool) {
  // The trip-planning tabs of the same container put a button there.
  if (auto tabs = tabBarController()) tabs->navigationItem()->setRightBarButtonItem_animated(nullptr, false);
  reloadHistory();
}

void LineQueryViewCtrl::reloadHistory() {
  _lineHis = _lineMan.getLineHistory();
  if (_tableResult) _tableResult->reloadData();
}

void LineQueryViewCtrl::showSearchView() {
  if (auto nav = navigationController()) nav->setNavigationBarHidden(true, false);
  const auto bounds = view()->bounds();
  if (_masterView)
    _masterView->setFrame({0, ConstData::statusBarHeight, bounds.width(), bounds.height()});
  if (_searchDisplay) _searchDisplay->setActive_animated(true, false);
  _bMask = true;
}

void LineQueryViewCtrl::dissmissSearchView() {
  if (auto nav = navigationController()) nav->setNavigationBarHidden(false, false);
  const auto bounds = view()->bounds();
  if (_masterView)
    _masterView->setFrame({0, ConstData::statusBarHeight + _navh, bounds.width(), bounds.height()});
  if (_searchDisplay) _searchDisplay->setActive_animated(false, false);
  _bMask = false;
}

void LineQueryViewCtrl::searchBarTextDidBeginEditing(SearchBar&) {
  if (_bMask) return;
  showSearchView();
  // Every line of the city is listed before the rider types anything.
  _lineList = _lineMan.queryLines(std::nullopt);
  if (auto results = resultsTable()) {
    results->setHidden(false);
    if (auto parent = results->superview()) parent->bringSubviewToFront(results);
    results->reloadData();
  }
}

void LineQueryViewCtrl::searchBar_textDidChange(SearchBar&, const std::string& text) {
  if (!_bMask) return;
  _search_line = text;
  // The text is bound as the prefix of a LIKE pattern, never pasted into SQL.
  _lineList = _lineMan.queryLines(_search_line);
  if (auto results = resultsTable()) results->reloadData();
}

void LineQueryViewCtrl::searchBarCancelButtonClicked(SearchBar&) {
  dissmissSearchView();
  if (_searchBar) {
    _searchBar->endEditing(true);
    _searchBar->resignFirstResponder();
  }
}

bool LineQueryViewCtrl::searchBarShouldEndEditing(SearchBar& bar) {
  bar.resignFirstResponder();
  auto results = resultsTable();
  if (results && !results->isHidden()) return !_bMask;
  dissmissSearchView();
  return true;
}

std::optional<double> LineQueryViewCtrl::tableView_heightForHeaderInSection(TableView&, int) {
  return kHeaderHeight;
}

std::shared_ptr<View> LineQueryViewCtrl::tableView_viewForHeaderInSection(TableView& tableView, int section) {
  if (section != 0) return nullptr;
  return makeSectionHeader(view()->bounds().width(), kHeaderHeight,
                           isHistoryTable(tableView) ? "最近搜索" : "您要找的是不是", 0.5);
}

int LineQueryViewCtrl::tableView_numberOfRowsInSection(TableView& tableView, int) {
  // The history table's last row clears the history, present even when empty.
  if (isHistoryTable(tableView)) return static_cast<int>(_lineHis.size()) + 1;
  return static_cast<int>(_lineList.size());
}

std::shared_ptr<TableViewCell> LineQueryViewCtrl::tableView_cellForRowAtIndexPath(TableView& tableView,
                                                                                  const IndexPath& indexPath) {
  auto cell = lineCell(tableView);
  auto label = cell->textLabel();
  if (indexPath.row < 0) return cell;
  const auto row = static_cast<size_t>(indexPath.row);
  if (isHistoryTable(tableView)) {
    if (row == _lineHis.size()) {
      cell->setAccessoryType(TableViewCellAccessoryType::None);
      label->setTextAlignment(platform::TextAlignment::Center);
      label->setTextColor(platform::Color::grayColor());
      label->setFont(platform::Font::fontWithName("Helvetica", 15.0));
      label->setText("清空历史记录");
    } else if (row < _lineHis.size()) {
      const auto& h = _lineHis[row];
      label->setText(lineRowText(h.lineName, h.beginStation, h.secondStation, h.endStation));
    }
  } else if (row < _lineList.size()) {
    const auto& line = _lineList[row];
    label->setText(lineRowText(line.lineName, line.beginStation, line.secondStation, line.endStation));
  }
  return cell;
}

void LineQueryViewCtrl::tableView_didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
  // A row index is checked against the list as it stands now: a stale one
  // (the list changed since the row was shown) does nothing.
  if (indexPath.row < 0) return;
  const auto row = static_cast<size_t>(indexPath.row);
  if (isHistoryTable(tableView)) {
    if (row == _lineHis.size()) {
      _lineMan.clearLineHistory();
      _lineHis.clear();
      _tableResult->reloadData();
      return;
    }
    if (row > _lineHis.size()) return;
    const auto& h = _lineHis[row];
    // Only these three; the other fields keep what the last result left.
    _selectLine.lineCode = h.lineHisId;
    _selectLine.lineName = h.lineName;
    _selectLine.sxx = h.sxx;
    openSelectedLine();
    return;
  }
  if (row >= _lineList.size()) return;
  const data::LineBean line = _lineList[row];
  data::LineHistory entry;
  entry.lineHisId = line.lineCode;
  entry.lineName = line.lineName;
  entry.sxx = line.sxx;
  entry.secondStation = line.secondStation;
  entry.beginStation = line.beginStation;
  entry.endStation = line.endStation;
  bool known = false;
  for (const auto& h : _lineHis)
    if (h.lineHisId == line.lineCode && h.sxx == line.sxx) {
      known = true;
      break;
    }
  if (!known) {
    _lineHis.push_back(entry);
    _lineMan.addLineHistory(entry);
  }
  _selectLine = line;
  openSelectedLine();
}

void LineQueryViewCtrl::openSelectedLine() {
  dissmissSearchView();
  if (_searchBar) {
    _searchBar->endEditing(true);
    _searchBar->resignFirstResponder();
  }
  performSegueWithIdentifier("toLineTable", this);
}

void LineQueryViewCtrl::prepareForSegue_sender(StoryboardSegue& segue, Object*) {
  // A line just added shows when the rider comes back.
  reloadHistory();
  // Any other kind of destination is left alone.
  if (auto container = std::dynamic_pointer_cast<LineTabBarCtrl>(segue.destinationViewController()))
    container->_selectLine = _selectLine;
}

}  // namespace lines
