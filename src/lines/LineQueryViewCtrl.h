#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/LineManager.h"
#include "platform/ui/SearchDisplayController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace lines {

// The line search tab of the search container. Browsing, it lists the rider's
// recent line searches with a last row that clears them; once the rider
// starts editing the search bar it hides the navigation bar and lists, in the
// search display's results table, the lines whose name begins with the typed
// text. Choosing a result records it in the history (once per line code and
// direction) and opens the line detail container with "toLineTable";
// choosing a history row opens it without touching the history.
//
// Main thread only. Made by the screen registry as a tab of BusTabBarCtrl and
// owned by it; it must be shown inside that container and a navigation
// controller. It owns its views and its LineManager.
class LineQueryViewCtrl : public platform::ui::ViewController,
                          public platform::ui::SearchBarDelegate,
                          public platform::ui::TableViewDataSource,
                          public platform::ui::TableViewDelegate {
 public:
  LineQueryViewCtrl();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void didReceiveMemoryWarning() override { ViewController::didReceiveMemoryWarning(); }

  // Search bar.
  void searchBarTextDidBeginEditing(platform::ui::SearchBar& bar) override;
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

  data::LineManager _lineMan;
  std::vector<data::LineBean> _lineList;
  std::vector<data::LineHistory> _lineHis;
  std::string _search_line;
  data::LineBean _selectLine;
  bool _bMask = false;
  double _navh = 0;
  std::shared_ptr<platform::ui::View> _masterView;
  std::shared_ptr<platform::ui::SearchDisplayController> _searchDisplay;
  std::shared_ptr<platform::ui::SearchBar> _searchBar;
  std::shared_ptr<platform::ui::TableView> _tableResult;

 private:
  bool isHistoryTable(const platform::ui::TableView& tableView) const { return &tableView == _tableResult.get(); }
  std::shared_ptr<platform::ui::TableView> resultsTable() const;
  // The history table shown again from the database.
  void reloadHistory();
  // Leaves search mode and opens the line detail container.
  void openSelectedLine();
};

}  // namespace lines
