#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/SearchBar.h"
#include "platform/ui/TableView.h"

namespace platform::ui {

class SearchDisplayController;
class ViewController;

class SearchDisplayDelegate {
 public:
  virtual ~SearchDisplayDelegate() = default;
  virtual bool searchDisplayController_shouldReloadTableForSearchString(SearchDisplayController& controller,
                                                                        const std::string& searchString) {
    (void)controller;
    (void)searchString;
    return true;
  }
  virtual void searchDisplayControllerWillBeginSearch(SearchDisplayController& controller) { (void)controller; }
  virtual void searchDisplayControllerDidEndSearch(SearchDisplayController& controller) { (void)controller; }
};

// Search mode over a search bar: when active, a results table (with its
// own data source and delegate) lies over the contents screen's view below
// the bar; it stays hidden while the search text is empty, shows once text
// is typed, and reloads when the text changes (unless the delegate says
// not to). The bar starting to edit makes it active. Search mode ends with
// the contents screen's stay on show (popped, covered, another tab chosen):
// the navigation bar comes back as it was when the screen appeared and the
// delegate hears the end. Main thread; held by the contents screen (the bar
// and the screen are weak).
class SearchDisplayController : public Object {
 public:
  static std::shared_ptr<SearchDisplayController> create(const std::shared_ptr<SearchBar>& bar,
                                                         WeakRef<ViewController> contentsController);

  std::shared_ptr<SearchBar> searchBar() const { return bar_.lock(); }
  std::shared_ptr<ViewController> searchContentsController() const { return contents_.lock(); }
  std::shared_ptr<TableView> searchResultsTableView() const { return results_; }
  void setSearchResultsDataSource(WeakRef<TableViewDataSource> ds) { results_->setDataSource(std::move(ds)); }
  void setSearchResultsDelegate(WeakRef<TableViewDelegate> d) { results_->setDelegate(std::move(d)); }
  void setDelegate(WeakRef<SearchDisplayDelegate> d) { delegate_ = std::move(d); }

  bool isActive() const { return active_; }
  void setActive_animated(bool active, bool animated);

  // Events from the bar.
  void searchBarBeganEditing();
  void searchTextChanged(const std::string& text);

  // Events from the contents screen's appearance.
  void contentsWillAppear();
  void contentsWillDisappear();

 private:
  SearchDisplayController() = default;
  std::weak_ptr<SearchBar> bar_;
  WeakRef<ViewController> contents_;
  std::shared_ptr<TableView> results_;
  WeakRef<SearchDisplayDelegate> delegate_;
  bool active_ = false;
  // The navigation bar's state when the contents screen last appeared.
  std::optional<bool> barHiddenOnShow_;
};

}  // namespace platform::ui
