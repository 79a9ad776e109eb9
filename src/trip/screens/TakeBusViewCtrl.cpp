/*
 * Drives the address-mode planner. The rider fills the start and destination fields from place
 * suggestions, the map picker or the history list, and searchSelect or a home or work row sends a
 * transit route search. The map kit answers through the delegate callbacks below:
 * onGetTransitRouteResult lists suggested starts and then destinations, shows a not-found overlay,
 * or stores the routes and performs "toTransferView", where prepareForSegue_sender hands them over
 * and records new places in the history. _nText chooses which field a pick fills, _nSegue chooses
 * what the next hand-over carries, and _nMapView keeps the searchers' delegate set across a
 * hand-over.
 */
#include "trip/screens/TakeBusViewCtrl.h"

#include "data/ConstData.h"
#include "platform/core/Console.h"
#include "platform/core/Thread.h"
#include "platform/core/Timer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StoryboardSegue.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "rows/RowCell.h"
#include "rows/SectionHeader.h"
#include "trip/screens/BusTransferViewCtrl.h"
#include "trip/screens/MapPickViewCtrl.h"
#include "trip/screens/PlanKind.h"

namespace trip {

using namespace platform::ui;
using platform::map::PoiInfo;

namespace {

// Rows of the lower list: home, work and current position come first, then one row per history
// place, then the clear row. With two history places the rows are 0 home, 1 work, 2 position, 3
// and 4 history, and 5 clear.
constexpr int kHomeRow = 0;
constexpr int kWorkRow = 1;
constexpr int kCurrentRow = 2;
constexpr int kFirstHistoryRow = 3;

// Buttons of the choice alert "设置为".
enum ChoiceButton { kCancel = 0, kAsStart, kAsEnd, kAsHome, kAsWork };

// An absent record and a record with no name both count as no place, so the unnamed home and work
// records made at load show the bare "我要回家" and "我要上班".
bool hasName(const TakeBusViewCtrl::Place& place) { return place && place->name; }

// The kit's places as records of their own.
TakeBusViewCtrl::PlaceList recordsOf(const std::vector<PoiInfo>& places) {
  TakeBusViewCtrl::PlaceList out;
  // Each kit place is copied into a new shared record, so later edits to these lists never reach
  // the kit's result.
  for (const auto& p : places) out.push_back(std::make_shared<PoiInfo>(p));
  return out;
}

}  // namespace

// Start and destination begin as empty records rather than null, so searchSelect and changeText
// can use them directly; searchSelect then refuses them because they have no name.
TakeBusViewCtrl::TakeBusViewCtrl() : _startPoi(std::make_shared<PoiInfo>()), _endPoi(std::make_shared<PoiInfo>()) {}

// The location service and the suggestion timer may still be running when the screen goes away, so
// both are stopped here.
TakeBusViewCtrl::~TakeBusViewCtrl() {
  if (_locService) _locService->stopUserLocationService();
  if (_suggestionTimer) _suggestionTimer->invalidate();
}

void TakeBusViewCtrl::loadView() {
  // The screen definition: the two fields under the navigation bar, each with
  // a button that picks its place on the map, and the swap button.
  auto root = loadFields(220);
  auto start = startText.lock();
  auto end = endText.lock();
  start->setPlaceholder("起点");
  end->setPlaceholder("终点");
  // A touch on a field opens search mode for that field (0 start, 1 destination); the start field
  // also hands the focus to the search bar when editing begins.
  start->addTarget(this, &TakeBusViewCtrl::startTouchDown, ControlEvent::TouchDown);
  start->addTarget(this, &TakeBusViewCtrl::startBeginText, ControlEvent::EditingDidBegin);
  end->addTarget(this, &TakeBusViewCtrl::endTouchDown, ControlEvent::TouchDown);
  // Each map button names its field, then opens the picker.
  auto openPicker = weakCall(this, [](TakeBusViewCtrl& me) { me.performSegueWithIdentifier("toMapPick", &me); });
  // Each map button has two targets: StartBtn or EndBtn records the field in _nText, which
  // prepareForSegue_sender passes to the picker as _nFlag, and openPicker performs "toMapPick".
  _startMapButton = controlButton({234, 74, 40, 36}, "地图");
  _startMapButton->addTarget(this, &TakeBusViewCtrl::StartBtn, ControlEvent::TouchUpInside);
  _startMapButton->addTarget(openPicker, ControlEvent::TouchUpInside);
  _endMapButton = controlButton({234, 118, 40, 36}, "地图");
  _endMapButton->addTarget(this, &TakeBusViewCtrl::EndBtn, ControlEvent::TouchUpInside);
  _endMapButton->addTarget(openPicker, ControlEvent::TouchUpInside);
  // The swap button exchanges both the records and the texts of the two fields.
  _swapButton = controlButton({276, 74, 40, 80}, "交换");
  _swapButton->addTarget(this, &TakeBusViewCtrl::changeText, ControlEvent::TouchUpInside);
  for (const auto& b : {_startMapButton, _endMapButton, _swapButton}) root->addSubview(b);
}

// Makes the searchers and the location service but sets no delegate; viewWillAppear does that each
// time the screen is shown.
void TakeBusViewCtrl::viewDidLoad() {
  ViewController::viewDidLoad();
  _searcher = std::make_shared<platform::map::TransitRouteSearch>();
  _searcher2 = std::make_shared<platform::map::PoiSearch>();
  _geoSearch = std::make_shared<platform::map::GeoCodeSearch>();
  // Started at once; it tells this screen only while the screen is shown.
  _locService = std::make_shared<platform::map::LocationService>();
  _locService->startUserLocationService();
  _cityOption = platform::map::CitySearchOption{};
  _start = platform::map::PlanNode{};
  _end = platform::map::PlanNode{};

  auto root = view();
  // Home and work start as unnamed records; reloadHistory then fills them from the stored marks.
  _homeAddr = std::make_shared<PoiInfo>();
  _workAddr = std::make_shared<PoiInfo>();
  _resultList = PlaceList{};
  reloadHistory();

  makeSearchAndList();
  _waitHUD = std::make_shared<ProgressHUD>(root);
  _waitHUD->dimBackground = true;
  makeChoiceAlert({"起点", "终点", "我的家", "公司"});
  // While _bMask is false, searchBar_textDidChange sends no place search.
  _bMask = false;
  // One option object is kept for the life of the screen and shared with each list of plans.
  _transitRouteSearchOption = std::make_shared<platform::map::TransitRoutePlanOption>();
}

void TakeBusViewCtrl::viewWillAppear(bool) {
  // Every appearance makes this screen the delegate again, puts the search button on the
  // container's bar, empties the routes of the last hand-over and closes search mode.
  if (_locService) _locService->setDelegate(this);
  if (_searcher) _searcher->setDelegate(this);
  if (_searcher2) _searcher2->setDelegate(this);
  if (_geoSearch) _geoSearch->setDelegate(this);
  showSearchButton(targetAction(this, &TakeBusViewCtrl::searchSelect));
  if (_TransitList) _TransitList->clear();
  dissmissSearchView();
}

void TakeBusViewCtrl::viewWillDisappear(bool) {
  // A list of plans opened from the fields, or the picker, leaves the
  // searches' answers coming here.
  if (_nMapView <= 0) {
    if (_searcher) _searcher->setDelegate(nullptr);
    if (_searcher2) _searcher2->setDelegate(nullptr);
  }
  // The flag is reset here, so the next disappearance after a shortcut hand-over, or any other
  // exit, clears the searchers' delegates.
  _nMapView = 0;
  // The geocoder and the location service stop reporting to this screen on every disappearance.
  if (_geoSearch) _geoSearch->setDelegate(nullptr);
  if (_locService) _locService->setDelegate(nullptr);
  endSearchBarEditing();
}

void TakeBusViewCtrl::reloadHistory() {
  // getPlaceHistory fills the home and work copies from their stored marks; an absent record is
  // read as an empty one.
  PoiInfo home = _homeAddr ? *_homeAddr : PoiInfo{};
  PoiInfo work = _workAddr ? *_workAddr : PoiInfo{};
  _addrlist = recordsOf(_transferMan.getPlaceHistory(home, work));
  // New records: the old ones may be held by a list of plans or the history.
  _homeAddr = std::make_shared<PoiInfo>(home);
  _workAddr = std::make_shared<PoiInfo>(work);
}

// Search mode.

void TakeBusViewCtrl::startTouchDown(Object*) { beginSearch(0); }

void TakeBusViewCtrl::endTouchDown(Object*) { beginSearch(1); }

void TakeBusViewCtrl::startBeginText(Object*) {
  if (_searchBar) _searchBar->becomeFirstResponder();
}

void TakeBusViewCtrl::StartBtn(Object*) { _nText = 0; }

void TakeBusViewCtrl::EndBtn(Object*) { _nText = 1; }

void TakeBusViewCtrl::changeText(Object*) {
  std::swap(_startPoi, _endPoi);
  auto start = startText.lock();
  auto end = endText.lock();
  if (!start || !end) return;
  // If either field is gone, the records are still swapped but the texts are not.
  const std::string text = start->text();
  start->setText(end->text());
  end->setText(text);
}

void TakeBusViewCtrl::searchBarTextDidEndEditing(SearchBar&) {
  if (_resultList) _resultList->clear();
}

void TakeBusViewCtrl::searchBar_textDidChange(SearchBar& bar, const std::string&) {
  const std::string text = bar.text();
  if (text.empty() || !_bMask) return;
  // The search runs in the current city with the typed text as its keyword.
  _cityOption = platform::map::CitySearchOption{data::ConstData::curCityName(), text};
  if (_searchDisplay) _searchDisplay->searchResultsTableView()->reloadData();
  // The waiting overlay stays for kPlaceSearchWait seconds unless onGetPoiResult removes it
  // earlier.
  if (_waitHUD) {
    view()->addSubview(_waitHUD);
    _waitHUD->showAnimated_whileExecutingBlock_completionBlock(
        true, [] { platform::Thread::sleep(platform::Seconds(kPlaceSearchWait)); },
        weakCall(std::weak_ptr<ProgressHUD>(_waitHUD), &ProgressHUD::removeFromSuperview));
  }
  if (_searcher2 && !_searcher2->poiSearchInCity(*_cityOption)) platform::Console::print("建议检索发送失败");
}

void TakeBusViewCtrl::onGetPoiResult(platform::map::PoiSearch&, const platform::map::PoiResult& result, int error) {
  // An ambiguous keyword or any other error only prints; the list and the overlay stay as they
  // were.
  if (error == platform::map::kSearchAmbiguousKeyword) {
    platform::Console::print("起始点有歧义");
    return;
  }
  if (error != 0) {
    platform::Console::print("抱歉，未找到结果");
    return;
  }
  // A result without a list makes the suggestions absent, so the results table shows no rows.
  if (result.poiInfoList)
    _resultList = recordsOf(*result.poiInfoList);
  else
    _resultList.reset();
  if (_waitHUD) _waitHUD->removeFromSuperview();
  if (_searchDisplay) _searchDisplay->searchResultsTableView()->reloadData();
}

// The two lists.

int TakeBusViewCtrl::tableView_numberOfRowsInSection(TableView& tableView, int) {
  // The two tables are told apart by identity. The history table adds the three fixed rows and the
  // clear row to the history count; any other table is the suggestion list.
  if (&tableView == _tableResult.get())
    return static_cast<int>(_addrlist ? _addrlist->size() : 0) + kFirstHistoryRow + 1;
  return static_cast<int>(_resultList ? _resultList->size() : 0);
}

std::shared_ptr<TableViewCell> TakeBusViewCtrl::tableView_cellForRowAtIndexPath(TableView& tableView,
                                                                                const IndexPath& indexPath) {
  auto cell = rows::makeRowCell(tableView);
  auto label = cell->textLabel();
  const int row = indexPath.row;
  if (&tableView != _tableResult.get()) {
    // Showing a suggestion chooses nothing: only a pick does.
    if (_resultList && row >= 0 && static_cast<size_t>(row) < _resultList->size())
      label->setText((*_resultList)[static_cast<size_t>(row)]->name.value_or(""));
    return cell;
  }
  // Every row except the clear row carries the detail button.
  cell->setAccessoryType(TableViewCellAccessoryType::DetailButton);
  const int history = static_cast<int>(_addrlist ? _addrlist->size() : 0);
  // The clear row is tested first because its index moves with the history count.
  if (row == history + kFirstHistoryRow) {
    cell->setAccessoryType(TableViewCellAccessoryType::None);
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setTextColor(platform::Color::grayColor());
    label->setText("清空历史记录");
  } else if (row >= kFirstHistoryRow && row < history + kFirstHistoryRow) {
    label->setText((*_addrlist)[static_cast<size_t>(row - kFirstHistoryRow)]->name.value_or(""));
  } else if (row == kHomeRow) {
    label->setText(hasName(_homeAddr) ? "我要回家 我的位置->" + *_homeAddr->name : "我要回家");
  } else if (row == kWorkRow) {
    label->setText(hasName(_workAddr) ? "我要上班 我的位置->" + *_workAddr->name : "我要上班");
  } else if (row == kCurrentRow) {
    // The position row shows an address only once both a position and its geocoded name are known.
    label->setText(_uLocation && hasName(_curAddr) ? "我的位置->" + *_curAddr->name : "我的位置");
  }
  return cell;
}

void TakeBusViewCtrl::tableView_didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
  const int row = indexPath.row;
  if (row < 0) return;
  if (&tableView != _tableResult.get()) {
    // The row is checked against the list as it stands now (an answer may have replaced it).
    if (!_resultList || static_cast<size_t>(row) >= _resultList->size()) return;
    const Place picked = (*_resultList)[static_cast<size_t>(row)];
    // _nText picks the field: 0 fills the start and any other value the destination. The field is
    // enabled again before its text is set.
    if (auto field = (_nText == 0 ? startText : endText).lock()) {
      field->setEnabled(true);
      field->setText(picked->name.value_or(""));
    }
    (_nText == 0 ? _startPoi : _endPoi) = picked;
    dissmissSearchView();
    endSearchBarEditing();
    // After a start is picked from an ambiguous search's suggestions, two or more suggested
    // destinations follow through timerFired; with one or none, no destination list is shown.
    if (_endList && _endList->size() >= 2) {
      _suggestionTimer = platform::Timer::scheduled(
          platform::Seconds(1.0), false,
          weakCall(this, [](TakeBusViewCtrl& me, platform::Timer& timer) { me.timerFired(&timer); }));
      // The timer is kept in _suggestionTimer so the destructor can invalidate it.
      _suggestionTimer->fire();
    }
    return;
  }
  const int history = static_cast<int>(_addrlist ? _addrlist->size() : 0);
  // Clearing also drops the home and work marks, so both become unnamed records again.
  if (row == history + kFirstHistoryRow) {
    _transferMan.clearPlaceHistory();
    _homeAddr = std::make_shared<PoiInfo>();
    _workAddr = std::make_shared<PoiInfo>();
    _addrlist = PlaceList{};
    _tableResult->reloadData();
  } else if (row >= kFirstHistoryRow && row < history + kFirstHistoryRow) {
    // alertView_didDismissWithButtonIndex applies the rider's choice to the place kept in
    // _selAddr.
    _selAddr = (*_addrlist)[static_cast<size_t>(row - kFirstHistoryRow)];
    _alert->show();
  } else if (row == kHomeRow) {
    searchFromCurrent(SavedPlace::Home);
  } else if (row == kWorkRow) {
    searchFromCurrent(SavedPlace::Work);
  }
}

void TakeBusViewCtrl::searchFromCurrent(SavedPlace segue) {
  // target refers to the member itself, so it reads the current home or work record.
  const Place& target = segue == SavedPlace::Home ? _homeAddr : _workAddr;
  // Without a geocoded position or a named target, the rider gets a message and nothing is sent.
  if (!_curAddr) return showMessage(" 定位当前位置失败！");
  if (!hasName(target)) return showMessage(segue == SavedPlace::Home ? " 回家地址未设置！" : " 上班地址未设置！");
  _TransitList = std::vector<platform::map::TransitRouteLine>{};
  // Whether the kit took the request is not shown: the answer, if any, tells.
  sendRouteSearch(*_curAddr, *target);
  // prepareForSegue_sender reads 1 as home and 2 as work, then resets the value to 0.
  _nSegue = static_cast<int64_t>(segue);
}

bool TakeBusViewCtrl::sendRouteSearch(const PoiInfo& from, const PoiInfo& to) {
  // Without an option, nothing is sent and false is returned.
  if (!_transitRouteSearchOption) return false;
  // The list of plans changes policy and city in the same option: set both again.
  _transitRouteSearchOption->transitPolicy = static_cast<int>(platform::map::TransitPolicy::TimeFirst);
  _transitRouteSearchOption->city = data::ConstData::curCityName();
  // Each end of the route is given both the place's name and its point.
  _start = platform::map::PlanNode{from.name, std::nullopt, from.pt};
  _end = platform::map::PlanNode{to.name, std::nullopt, to.pt};
  _transitRouteSearchOption->from = *_start;
  _transitRouteSearchOption->to = *_end;
  // Also returns false when there is no searcher.
  return _searcher && _searcher->transitSearch(*_transitRouteSearchOption);
}

void TakeBusViewCtrl::searchSelect(Object*) {
  // A search from the fields is handed over as one, whatever a home or work
  // search that found nothing left behind.
  _nSegue = 0;
  if (!_startPoi->name || !_endPoi->name) return showMessage("起点或终点不能为空！");
  // Places are compared by name only, so two places named "X" are refused even if their points
  // differ.
  if (*_startPoi->name == *_endPoi->name) return showMessage("起点和终点不能相同！");
  _TransitList = std::vector<platform::map::TransitRouteLine>{};
  if (!sendRouteSearch(*_startPoi, *_endPoi)) platform::Console::print("bus检索发送失败");
}

void TakeBusViewCtrl::showNotFound() {
  auto root = view();
  // Each call makes its own overlay; the completion holds it weakly and removes it after
  // kNotFoundWait seconds.
  auto hud = std::make_shared<ProgressHUD>(root);
  root->addSubview(hud);
  hud->labelText = "抱歉，未找到结果";
  hud->mode = ProgressHUDMode::Text;
  hud->showAnimated_whileExecutingBlock_completionBlock(
      true, [] { platform::Thread::sleep(platform::Seconds(kNotFoundWait)); },
      weakCall(std::weak_ptr<ProgressHUD>(hud), &ProgressHUD::removeFromSuperview));
}

void TakeBusViewCtrl::listSuggestions(const PlaceList& places, int64_t field, const std::string& prompt) {
  // An absent list stays absent: the rows come back with the next place search.
  if (_resultList) *_resultList = places;
  // The field number is stored in _nText, so a pick in the suggestion list fills that field.
  _nText = field;
  if (_searchBar) _searchBar->setText(prompt);
  showSearchView();
  if (!_searchDisplay) return;
  auto results = _searchDisplay->searchResultsTableView();
  // The results table is unhidden and brought to the front so the suggestions cover the screen's
  // own list.
  results->setHidden(false);
  if (auto parent = results->superview()) parent->bringSubviewToFront(results);
  results->reloadData();
}

void TakeBusViewCtrl::onGetTransitRouteResult(platform::map::TransitRouteSearch&,
                                              const platform::map::TransitRouteResult& result, int error) {
  if (error == platform::map::kSearchAmbiguousRouteAddress) {
    const auto& suggested = result.suggestAddrResult;
    // On an ambiguous address, the destination suggestions wait in _endList and the start
    // suggestions are listed first. When no start is suggested, the not-found text appears even if
    // destinations were suggested.
    const size_t starts = suggested.startPoiList ? suggested.startPoiList->size() : 0;
    const size_t ends = suggested.endPoiList ? suggested.endPoiList->size() : 0;
    platform::Console::print("建议起点数：" + std::to_string(starts));
    platform::Console::print("建议终点数：" + std::to_string(ends));
    if (suggested.endPoiList)
      _endList = recordsOf(*suggested.endPoiList);
    else
      _endList.reset();
    if (starts == 0) return showNotFound();
    // starts is above zero here, so startPoiList is present.
    listSuggestions(recordsOf(*suggested.startPoiList), 0, "请选择建议起点：");
    return;
  }
  if (error != 0) return showNotFound();
  // A second answer while the plans of the first are on top opens no second list.
  if (auto nav = navigationController();
      nav && std::dynamic_pointer_cast<BusTransferViewCtrl>(nav->topViewController()))
    return;
  // prepareForSegue_sender hands these routes to the list of plans.
  _TransitList = result.routes;
  performSegueWithIdentifier("toTransferView", this);
}

void TakeBusViewCtrl::timerFired(platform::Timer*) {
  // The list is copied before it is cleared, and it is cleared so that a later start pick does not
  // list it again.
  PlaceList ends = _endList ? *_endList : PlaceList{};
  listSuggestions(ends, 1, "请选择建议终点：");
  if (_endList) _endList->clear();
}

// The current position.

void TakeBusViewCtrl::didUpdateUserLocation(platform::map::LocationService&,
                                            const platform::map::UserLocation& location) {
  // An update without a position tells nothing.
  if (!location.coordinate) return;
  _uLocation = location;
  // The first position stops the service, so the position row keeps this one; its address comes
  // from the reverse geocode below.
  if (_locService) _locService->stopUserLocationService();
  if (_tableResult) _tableResult->reloadData();
  platform::map::ReverseGeoCodeOption request;
  request.reverseGeoPoint = location.coordinate;
  if (_geoSearch && !_geoSearch->reverseGeoCode(request)) platform::Console::print("坐标解析失败");
}

void TakeBusViewCtrl::didStopLocatingUser(platform::map::LocationService&) {
  platform::Console::print("stop location!");
}

void TakeBusViewCtrl::didFailToLocateUserWithError(platform::map::LocationService&,
                                                   const platform::location::LocationError&) {
  platform::Console::print("location error!");
}

void TakeBusViewCtrl::onGetReverseGeoCodeResult(platform::map::GeoCodeSearch&,
                                                const std::optional<platform::map::ReverseGeoCodeResult>& result,
                                                int error) {
  if (error != 0) {
    platform::Console::print("坐标解析错误");
    return;
  }
  // A result without an address names no place: the row could not show it.
  if (!result || !result->address) return;
  // Made once; a later address overwrites the same record.
  if (!_curAddr) _curAddr = std::make_shared<PoiInfo>();
  // The point is stored with the name, so the home and work searches start from the geocoded
  // location.
  _curAddr->name = result->address;
  _curAddr->pt = result->location;
  if (_tableResult) _tableResult->reloadData();
}

// The choice alert and the hand-overs.

void TakeBusViewCtrl::alertView_didDismissWithButtonIndex(AlertView& alert, int buttonIndex) {
  // Only this screen's alert is handled, and only while a history place is selected.
  if (!_alert || &alert != _alert.get() || !_selAddr) return;
  switch (buttonIndex) {
    // Start and destination change only in memory; home and work also go to the TransferManager's
    // store, and reloadHistory reads them back as marks.
    case kAsStart:
      if (auto f = startText.lock()) f->setText(_selAddr->name.value_or(""));
      _startPoi = _selAddr;
      break;
    case kAsEnd:
      if (auto f = endText.lock()) f->setText(_selAddr->name.value_or(""));
      _endPoi = _selAddr;
      break;
    case kAsHome:
      _homeAddr = _selAddr;
      _transferMan.setHomePlace(*_homeAddr);
      if (_tableResult) _tableResult->reloadData();
      break;
    case kAsWork:
      _workAddr = _selAddr;
      _transferMan.setWorkPlace(*_workAddr);
      if (_tableResult) _tableResult->reloadData();
      break;
    // Cancel and any other index change nothing.
    default: break;
  }
}

void TakeBusViewCtrl::prepareForSegue_sender(StoryboardSegue& segue, Object*) {
  auto destination = segue.destinationViewController();
  // Only the list of plans and the map picker receive data; any other destination gets nothing.
  if (auto plans = std::dynamic_pointer_cast<BusTransferViewCtrl>(destination)) {
    plans->_sendType = kMapRoute;
    plans->_resultList = _TransitList;
    // Every hand-over passes the option, so that the list's preferences can search again.
    plans->_transitRouteSearchOption = _transitRouteSearchOption;
    // A home or work hand-over passes the position and the saved place, leaves the history and
    // _nMapView alone, and resets _nSegue.
    if (_nSegue == 1 || _nSegue == 2) {
      plans->_start = _curAddr;
      plans->_end = _nSegue == 1 ? _homeAddr : _workAddr;
      _nSegue = 0;
      return;
    }
    // A start new to the history enters it before a new destination.
    for (const Place& place : {_startPoi, _endPoi}) {
      // Places are matched by name: with "A" already in the history, a search from "A" to a new
      // "B" adds only "B".
      if (!hasName(place)) continue;
      const bool known = _addrlist && std::any_of(_addrlist->begin(), _addrlist->end(),
                                                  [&](const Place& p) { return p->name == place->name; });
      if (known) continue;
      if (_addrlist) _addrlist->push_back(place);
      _transferMan.addPlaceHistory(*place);
    }
    plans->_start = _startPoi;
    plans->_end = _endPoi;
    // Reading the history again replaces the in-memory list, including the places just added.
    reloadHistory();
    if (_tableResult) _tableResult->reloadData();
    // Keeps the searchers' delegate set while this screen is hidden under the list.
    _nMapView = 1;
    return;
  }
  if (auto picker = std::dynamic_pointer_cast<MapPickViewCtrl>(destination)) {
    // The picker gets this screen and, from _nText, the field it should fill.
    picker->_send = self<TakeBusViewCtrl>();
    picker->_nFlag = _nText;
    _nMapView = 1;
  }
}

}  // namespace trip
