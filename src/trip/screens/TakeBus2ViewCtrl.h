#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "trip/planner/TransferManager.h"
#include "trip/screens/SavedPlace.h"
#include "trip/screens/TripPlannerViewCtrl.h"

namespace trip {

// Station-mode trip planning, a tab of the search container: the rider
// names a start and a destination stop (each picked from the suggestions
// that the search bar lists while the rider types) and searches the plans
// between them on the device; they open in the list of plans
// ("toTransferView2"). Below the two fields: "我要回家" and "我要上班" (from
// the current stop to the home or work stop in one tap), the current stop,
// the stops searched before ("最近搜索"), each of which the choice alert
// "设置为" copies into a field or makes home, work or current stop, and the
// row that clears them. Home and work are stored as marks in the station
// history; the current stop lives in memory only.
//
// Main thread. Made by the screen registry as a tab of BusTabBarCtrl and
// owned by it; it must be shown inside that container and a navigation
// controller. It owns its views, its alert and its TransferManager.
class TakeBus2ViewCtrl : public TripPlannerViewCtrl {
 public:
  // The fields' texts while no stop is chosen.
  static constexpr const char* kStartText = "起点：";
  static constexpr const char* kEndText = "终点：";

  TakeBus2ViewCtrl() = default;

  // The fields and controls of the screen definition.
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void didReceiveMemoryWarning() override { ViewController::didReceiveMemoryWarning(); }

  // Actions of the screen definition's controls.
  void StartTouchDown(platform::ui::Object* sender);
  void EndTouchDown(platform::ui::Object* sender);
  void ChangeText(platform::ui::Object* sender);
  void StartToCurAddr(platform::ui::Object* sender);
  void EndToCurAddr(platform::ui::Object* sender);
  // The "搜索" button on the container's navigation bar.
  void SearchFun(platform::ui::Object* sender);

  void searchBar_textDidChange(platform::ui::SearchBar& bar, const std::string& text) override;
  void searchBarTextDidEndEditing(platform::ui::SearchBar& bar) override;

  int tableView_numberOfRowsInSection(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> tableView_cellForRowAtIndexPath(
      platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
  void tableView_didSelectRowAtIndexPath(platform::ui::TableView& tableView,
                                         const platform::ui::IndexPath& indexPath) override;

  void alertView_didDismissWithButtonIndex(platform::ui::AlertView& alert, int buttonIndex) override;
  void prepareForSegue_sender(platform::ui::StoryboardSegue& segue, platform::ui::Object* sender) override;

  TransferManager _transferMan;
  int64_t _nSegue = 0;  // 0: the two fields, 1: current stop to home, 2: current stop to work
  std::optional<std::string> _selAddr;
  std::optional<std::string> _curAddr;
  std::optional<std::string> _homeAddr;
  std::optional<std::string> _workAddr;
  std::vector<std::string> _addrlist;
  data::StopNameList _resultList;
  std::vector<TransferBean> _transitList;

  // The controls of the screen definition beside the fields.
  std::shared_ptr<platform::ui::Button> _startCurButton;
  std::shared_ptr<platform::ui::Button> _endCurButton;

 private:
  // The shortcut search from the current stop to home or work.
  void searchFromCurrent(SavedPlace segue);
  // Takes a field's stop as the current stop.
  void takeAsCurrent(const std::shared_ptr<platform::ui::TextField>& field, const char* initialText);
  void reloadHistory();
  std::string fieldText(const std::weak_ptr<platform::ui::TextField>& field) const;
};

}  // namespace trip
