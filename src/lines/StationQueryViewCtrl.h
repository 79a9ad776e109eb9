#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/StationManager.h"
#include "platform/ui/SearchDisplayController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace lines {

// The station search tab of the search container. Browsing, it lists the
// rider's recent stop searches with a last row that clears them; once the
// rider starts editing the search bar it hides the navigation bar and, on
// every change of the typed text, lists the distinct stop names containing
// it. Choosing a recent or found stop (a found one is recorded once) opens
// the lines through that stop with "toSearchLine".
//
// Main thread only. Made by the screen registry as a tab of BusTabBarCtrl and
// owned by it; it must be shown inside that container and a navigation
// controller. It owns its views and its StationManager.
class StationQueryViewCtrl : public platform::ui::ViewController,
                             public platform::ui::SearchBarDelegate,
                             public platform::ui::TableViewDataSource,
                             public platform::ui::TableViewDelegate {
 public:
  StationQueryViewCtrl();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void didReceiveMemoryWarning() override { ViewController::didReceiveMemoryWarning(); }

  // Search bar.
  void searchBarTextDidBeginEditing(platform::ui::SearchBar& bar) override;
  void searchBarTextDidEndEditing(platform::ui::SearchBar& bar) override { (void)bar; }
  void searchBar_textDidChange(platform::ui::SearchBar& bar, const std::string& text) override;
  void searchBarCancelButtonClicked(platform::ui::SearchBar& bar) override;
  bool searchBarShouldEndEditing(platform::ui::SearchBar& bar) override;

  // Search mode on and off.
  void showSearchView();
  void dissmissSearchView();

  // Both tables: the history table is the one held in `_tableResult`, any
  // other table is the search display's results table.
  std::optional<double> tableView_heightForHeaderInSection(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::View> tableView_viewForHeaderInSection(platform::ui::TableView& tableView,
                                                                       int section) override;
  int tableView_numberOfRowsInSection(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> tableView_cellForRowAtIndexPath(
      platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
  void tableView_didSelectRowAtIndexPath(platform::ui::TableView& tableView,
                                         const platform::ui::IndexPath& indexPath) override;

  void prepareForSegue_sender(platform::ui::StoryboardSegue& segue, platform::ui::Object* sender) override;

  data::StationManager _stationMan;
  std::vector<std::string> _stationHis;
  std::vector<std::string> _stationList;
  std::string _search_station;
  std::string _selectStation;
  bool _bMask = false;
  double _navh = 0;
  std::shared_ptr<platform::ui::View> _masterView;
  std::shared_ptr<platform::ui::SearchDisplayController> _searchDisplay;
  std::shared_ptr<platform::ui::SearchBar> _searchBar;
  std::shared_ptr<platform::ui::TableView> _tableResult;

 private:
  bool isHistoryTable(const platform::ui::TableView& tableView) const { return &tableView == _tableResult.get(); }
  std::shared_ptr<platform::ui::TableView> resultsTable() const;
  void reloadHistory();
  // Leaves search mode and opens the lines through `_selectStation`.
  void openSelectedStation();
};

}  // namespace lines
