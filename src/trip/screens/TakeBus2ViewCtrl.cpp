/*
 * Runs the station-mode trip screen: two fields for the start and destination stops, a search bar
 * that suggests stop names, and a main list of shortcut rows, the stop history and a clear row.
 * Touching a field starts search mode, and a picked suggestion fills the field that `_nText`
 * names. Picking a history stop opens the choice alert, which sends the name to a field, to the
 * home or work place, or to the current stop. The search button and the home and work rows run the
 * local transfer search into `_transitList` and open the plans list; prepareForSegue_sender hands
 * over the plans and, by `_nSegue`, the start and end.
 */
#include "trip/screens/TakeBus2ViewCtrl.h"

#include <algorithm>

#include "platform/core/Console.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StoryboardSegue.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "rows/RowCell.h"
#include "rows/SectionHeader.h"
#include "trip/screens/BusTransferViewCtrl.h"
#include "trip/screens/PlanKind.h"

namespace trip {

using namespace platform::ui;

namespace {

// Rows of the main list before the history, and the clear row after it.
constexpr int kHomeRow = 0;
constexpr int kWorkRow = 1;
// The current-stop row shows the chosen stop, but tapping it does nothing.
constexpr int kCurrentRow = 2;
// History row i shows _addrlist[i - 3], and the clear row comes right after the last one. For
// example, 2 history stops put the clear row at 5.
constexpr int kFirstHistoryRow = 3;

// Buttons of the choice alert "设置为".
enum ChoiceButton { kCancel = 0, kAsStart, kAsEnd, kAsHome, kAsWork, kAsCurrent };

}  // namespace

void TakeBus2ViewCtrl::loadView() {
  // The screen definition: the two fields under the navigation bar, each with
  // a button that takes its stop as the current stop, and the swap button.
  auto root = loadFields(195);
  auto start = startText.lock();
  auto end = endText.lock();
  // Each field starts with its placeholder text, which SearchFun and takeAsCurrent treat the same
  // as empty.
  start->setText(kStartText);
  end->setText(kEndText);
  // Touching a field enters search mode for that field: 0 for the start, 1 for the destination.
  start->addTarget(this, &TakeBus2ViewCtrl::StartTouchDown, ControlEvent::TouchDown);
  end->addTarget(this, &TakeBus2ViewCtrl::EndTouchDown, ControlEvent::TouchDown);
  // The start button sits at y 74 and the end button at y 118, and the swap button spans both rows
  // (y 74, height 80).
  _startCurButton = controlButton({208, 74, 60, 36}, "当前站点");
  _startCurButton->addTarget(this, &TakeBus2ViewCtrl::StartToCurAddr, ControlEvent::TouchUpInside);
  _endCurButton = controlButton({208, 118, 60, 36}, "当前站点");
  _endCurButton->addTarget(this, &TakeBus2ViewCtrl::EndToCurAddr, ControlEvent::TouchUpInside);
  _swapButton = controlButton({272, 74, 40, 80}, "交换");
  _swapButton->addTarget(this, &TakeBus2ViewCtrl::ChangeText, ControlEvent::TouchUpInside);
  for (const auto& b : {_startCurButton, _endCurButton, _swapButton}) root->addSubview(b);
}

void TakeBus2ViewCtrl::viewDidLoad() {
  ViewController::viewDidLoad();
  // Starts as empty strings; reloadHistory then writes back whatever home and work hold after the
  // history call.
  _homeAddr = "";
  _workAddr = "";
  _curAddr = "";
  _resultList = {};
  // reloadHistory checks _tableResult for null, so it can run here before makeSearchAndList.
  reloadHistory();

  makeSearchAndList();
  makeChoiceAlert({"起点", "终点", "我的家", "公司", "当前站点"});
  // While _bMask is false, typing in the search bar brings no suggestions.
  _bMask = false;
}

void TakeBus2ViewCtrl::viewWillAppear(bool) {
  showSearchButton(targetAction(this, &TakeBus2ViewCtrl::SearchFun));
  // Each appearance drops the previous search's plans; the plans list was given its own copy in
  // prepareForSegue_sender.
  _transitList.clear();
  dissmissSearchView();
}

void TakeBus2ViewCtrl::viewWillDisappear(bool) { endSearchBarEditing(); }

// Returns an empty string when the field no longer exists.
std::string TakeBus2ViewCtrl::fieldText(const std::weak_ptr<TextField>& field) const {
  auto f = field.lock();
  return f ? f->text() : std::string();
}

// Search mode.

void TakeBus2ViewCtrl::StartTouchDown(Object*) { beginSearch(0); }

void TakeBus2ViewCtrl::EndTouchDown(Object*) { beginSearch(1); }

void TakeBus2ViewCtrl::searchBar_textDidChange(SearchBar&, const std::string& text) {
  if (text.empty() || !_bMask) return;  // an emptied bar keeps the last suggestions
  // Each new text replaces the whole suggestion list.
  _resultList = _transferMan.findStationNames(text);
  _searchDisplay->searchResultsTableView()->reloadData();
}

// Leaving the bar drops the suggestions, so the list stays empty until text is typed again.
void TakeBus2ViewCtrl::searchBarTextDidEndEditing(SearchBar&) { _resultList = {}; }

// The two lists.

int TakeBus2ViewCtrl::tableView_numberOfRowsInSection(TableView& tableView, int) {
  // The main list has three fixed rows, then the history, then one clear row; 2 history stops give
  // 6 rows.
  if (&tableView == _tableResult.get()) return static_cast<int>(_addrlist.size()) + kFirstHistoryRow + 1;
  return static_cast<int>(_resultList.size());
}

std::shared_ptr<TableViewCell> TakeBus2ViewCtrl::tableView_cellForRowAtIndexPath(TableView& tableView,
                                                                                 const IndexPath& indexPath) {
  auto cell = rows::makeRowCell(tableView);
  auto label = cell->textLabel();
  const int row = indexPath.row;
  if (&tableView != _tableResult.get()) {
    if (row >= 0 && static_cast<size_t>(row) < _resultList.size())
      label->setText(_resultList[static_cast<size_t>(row)]);
    return cell;
  }
  // Every main row gets a detail button except the clear row, which resets it below.
  cell->setAccessoryType(TableViewCellAccessoryType::DetailButton);
  const std::string home = _homeAddr.value_or(""), work = _workAddr.value_or(""), current = _curAddr.value_or("");
  const int clearRow = static_cast<int>(_addrlist.size()) + kFirstHistoryRow;
  if (row == kHomeRow) {
    // For example, a home stop "A" shows as "我要回家 当前站点->A".
    label->setText(home.empty() ? "我要回家" : "我要回家 当前站点->" + home);
  } else if (row == kWorkRow) {
    label->setText(work.empty() ? "我要上班" : "我要上班 当前站点->" + work);
  } else if (row == kCurrentRow) {
    label->setText(current.empty() ? "当前站点" : "当前站点->" + current);
  } else if (row >= kFirstHistoryRow && row < clearRow) {
    label->setText(_addrlist[static_cast<size_t>(row - kFirstHistoryRow)]);
  } else if (row == clearRow) {
    cell->setAccessoryType(TableViewCellAccessoryType::None);
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setTextColor(platform::Color::grayColor());
    label->setText("清空历史记录");
  }
  return cell;
}

void TakeBus2ViewCtrl::tableView_didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
  const int row = indexPath.row;
  if (row < 0) return;
  if (&tableView != _tableResult.get()) {
    // A picked suggestion; the row is checked against the list as it stands now.
    if (static_cast<size_t>(row) >= _resultList.size()) return;
    const std::string name = _resultList[static_cast<size_t>(row)];
    // `_nText` 0 fills the start field and any other value the destination. The field is enabled
    // again before it gets the name.
    if (auto field = (_nText == 0 ? startText : endText).lock()) {
      field->setEnabled(true);
      field->setText(name);
    }
    dissmissSearchView();
    endSearchBarEditing();
    return;
  }
  const int clearRow = static_cast<int>(_addrlist.size()) + kFirstHistoryRow;
  if (row == kHomeRow) {
    // Home and work rows search at once; the current-stop row falls through and does nothing.
    searchFromCurrent(SavedPlace::Home);
  } else if (row == kWorkRow) {
    searchFromCurrent(SavedPlace::Work);
  } else if (row >= kFirstHistoryRow && row < clearRow) {
    _selAddr = _addrlist[static_cast<size_t>(row - kFirstHistoryRow)];
    _alert->show();
  } else if (row == clearRow) {
    // Clearing the history also forgets home and work on this screen; the current stop stays.
    _transferMan.clearStationHistory();
    _homeAddr = "";
    _workAddr = "";
    _addrlist.clear();
    _tableResult->reloadData();
  }
}

// Checks in order: a current stop is set, the target is set, and the two differ. For example,
// current "A" with home "A" gives the same-stop message.
void TakeBus2ViewCtrl::searchFromCurrent(SavedPlace segue) {
  const std::string current = _curAddr.value_or("");
  const std::string target = (segue == SavedPlace::Home ? _homeAddr : _workAddr).value_or("");
  if (current.empty()) return showMessage("当前站点不能为空！");
  if (target.empty()) return showMessage(segue == SavedPlace::Home ? "回家地址未设置！" : "上班地址未设置！");
  if (target == current)
    return showMessage(segue == SavedPlace::Home ? "当前站点不能和我的家相同！" : "当前站点不能和公司相同！");
  _transitList.clear();
  _transitList = _transferMan.searchTransfer(current, target);
  // Tells prepareForSegue_sender to send the current stop and the saved place instead of the field
  // texts.
  _nSegue = static_cast<int64_t>(segue);
  // Opens the list even when nothing was found.
  performSegueWithIdentifier("toTransferView2", this);
}

void TakeBus2ViewCtrl::alertView_didDismissWithButtonIndex(AlertView& alert, int buttonIndex) {
  // Ignores other alerts, and does nothing when no history stop was picked.
  if (&alert != _alert.get() || !_selAddr) return;
  const std::string name = *_selAddr;
  // Cancel and unknown buttons do nothing. Home and work are stored through _transferMan, but the
  // current stop lives only on this screen and is emptied at each viewDidLoad.
  switch (buttonIndex) {
    case kAsStart:
      if (auto f = startText.lock()) f->setText(name);
      break;
    case kAsEnd:
      if (auto f = endText.lock()) f->setText(name);
      break;
    case kAsHome:
      _homeAddr = name;
      _transferMan.setHomeStation(name);
      _tableResult->reloadData();
      break;
    case kAsWork:
      _workAddr = name;
      _transferMan.setWorkStation(name);
      _tableResult->reloadData();
      break;
    case kAsCurrent:
      _curAddr = name;
      _tableResult->reloadData();
      break;
    default: break;
  }
}

// Rejects a field that is empty or still shows its placeholder.
void TakeBus2ViewCtrl::takeAsCurrent(const std::shared_ptr<TextField>& field, const char* initialText) {
  const std::string text = field ? field->text() : std::string();
  if (text.empty() || text == initialText) return showMessage("站点不能为空！");
  _curAddr = text;
  _tableResult->reloadData();
  showMessage("添加到当前站点！");
}

void TakeBus2ViewCtrl::StartToCurAddr(Object*) { takeAsCurrent(startText.lock(), kStartText); }

void TakeBus2ViewCtrl::EndToCurAddr(Object*) { takeAsCurrent(endText.lock(), kEndText); }

// Swaps the raw texts, placeholders included.
void TakeBus2ViewCtrl::ChangeText(Object*) {
  auto start = startText.lock();
  auto end = endText.lock();
  if (!start || !end) return;
  const std::string text = start->text();
  start->setText(end->text());
  end->setText(text);
}

// Unlike the home and work rows, an empty result here shows a message and does not open the list.
void TakeBus2ViewCtrl::SearchFun(Object*) {
  const std::string start = fieldText(startText);
  const std::string end = fieldText(endText);
  if (start.empty() || end.empty() || start == kStartText || end == kEndText)
    return showMessage("起点或终点不能为空！");
  if (start == end) return showMessage("起点和终点不能相同！");
  _transitList.clear();
  _transitList = _transferMan.searchTransfer(start, end);
  if (_transitList.empty()) return showMessage("没有直达的线路！");
  platform::Console::print("transitList.count=" + std::to_string(_transitList.size()));
  performSegueWithIdentifier("toTransferView2", this);
}

void TakeBus2ViewCtrl::reloadHistory() {
  std::string home = _homeAddr.value_or(""), work = _workAddr.value_or("");
  _addrlist = _transferMan.getStationHistory(home, work);
  _homeAddr = home;
  _workAddr = work;
  if (_tableResult) _tableResult->reloadData();
}

// Any destination other than the plans list is left untouched.
void TakeBus2ViewCtrl::prepareForSegue_sender(StoryboardSegue& segue, Object*) {
  auto plans = std::dynamic_pointer_cast<BusTransferViewCtrl>(segue.destinationViewController());
  if (!plans) return;
  plans->_sendType = kLocalPlan;
  // 1 and 2 are the SavedPlace values; _nSegue is reset so the next search reads the fields.
  // Shortcut searches add nothing to the history.
  if (_nSegue == 1 || _nSegue == 2) {
    plans->_resultList2 = _transitList;
    plans->_start2 = _curAddr;
    plans->_end2 = _nSegue == 1 ? _homeAddr : _workAddr;
    _nSegue = 0;
    return;
  }
  const std::string start = fieldText(startText);
  const std::string end = fieldText(endText);
  // A new start enters the history before a new destination.
  for (const auto& name : {start, end}) {
    // Names already in the history are skipped. For example, with start "A" already listed and end
    // "B" new, only "B" is appended and stored.
    if (std::find(_addrlist.begin(), _addrlist.end(), name) != _addrlist.end()) continue;
    _addrlist.push_back(name);
    _transferMan.addStationHistory(name);
  }
  plans->_resultList2 = _transitList;
  plans->_start2 = start;
  plans->_end2 = end;
  // Reloads the list from the store, which replaces the names appended just above.
  reloadHistory();
}

}  // namespace trip
