#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/SearchDisplayController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace lines {

// What the line search and the station search tabs have in common: a search
// bar over a history table, both held in `_masterView` below the navigation
// bar, and a search mode (`_bMask`) in which the navigation bar is hidden,
// `_masterView` moves up below the status bar and the search display's
// results table lies in front. The history table's last row clears the
// history; choosing a history or result row leaves search mode and performs
// the screen's segue. The screens supply their texts, their queries, their
// lists and what they hand over through the hooks below.
//
// Main thread only. Not made on its own: each search screen derives from it
// and is owned, as a tab, by BusTabBarCtrl; it must be shown inside that
// container and a navigation controller. It owns its views.
class SearchTabViewCtrl : public platform::ui::ViewController,
                          public platform::ui::SearchBarDelegate,
                          public platform::ui::TableViewDataSource,
                          public platform::ui::TableViewDelegate,
                          public platform::ui::SearchDisplayDelegate {
 public:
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
  // Search mode ended by the platform (the screen left while searching):
  // the screen takes its browsing layout again.
  void searchDisplayControllerDidEndSearch(platform::ui::SearchDisplayController& controller) override;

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

  bool _bMask = false;
  double _navh = 0;
  std::shared_ptr<platform::ui::View> _masterView;
  std::shared_ptr<platform::ui::SearchDisplayController> _searchDisplay;
  std::shared_ptr<platform::ui::SearchBar> _searchBar;
  std::shared_ptr<platform::ui::TableView> _tableResult;

 protected:
  SearchTabViewCtrl() = default;

  // Texts and looks of the screen.
  virtual std::string placeholder() const = 0;
  virtual double headerAlpha() const = 0;
  virtual std::string segueIdentifier() const = 0;
  // Extra set-up of every row cell after the common one; none by default.
  virtual void styleRow(platform::ui::TableViewCell& cell) { (void)cell; }

  // The two lists. Row indices given to the hooks are already checked
  // against the list as it stands.
  virtual std::size_t historyCount() const = 0;
  virtual std::size_t resultCount() const = 0;
  virtual std::string historyRowText(std::size_t row) const = 0;
  virtual std::string resultRowText(std::size_t row) const = 0;

  // The history read anew from the database into the screen's list.
  virtual void loadHistory() = 0;
  // The history emptied in the database and in the list.
  virtual void clearHistory() = 0;
  // Search mode has just started; the results table is left alone by default.
  virtual void searchDidBegin() {}
  // The typed text changed in search mode: the results list follows it.
  virtual void searchTextChanged(const std::string& text) = 0;
  // A row was chosen: it becomes the selection (a result is recorded first).
  virtual void selectHistoryRow(std::size_t row) = 0;
  virtual void selectResultRow(std::size_t row) = 0;
  // Hands the selection to the segue's destination; another kind of
  // destination is left alone.
  virtual void handOver(const std::shared_ptr<platform::ui::ViewController>& destination) = 0;

  bool isHistoryTable(const platform::ui::TableView& tableView) const { return &tableView == _tableResult.get(); }
  std::shared_ptr<platform::ui::TableView> resultsTable() const;
  // The results table made visible, in front of its siblings and reloaded.
  void showResults();

 private:
  // The history list and table shown again from the database.
  void reloadHistory();
  // Leaves search mode and performs the screen's segue.
  void openSelection();
  // Ends the search bar's editing and its keyboard.
  void endSearchBarEditing();
};

}  // namespace lines
