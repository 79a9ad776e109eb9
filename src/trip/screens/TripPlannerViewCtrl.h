#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/SearchDisplayController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

namespace trip {

// What the two trip planners (address mode and station mode) share: the
// start and destination fields, the search mode (a search bar over the
// navigation bar whose results list shows the suggestions for the field
// being filled), the list of shortcuts and history under the fields with
// its "最近搜索" header, the choice alert "设置为", the "搜索" button on the
// container's navigation bar, and the one-button "提示" messages.
//
// Main thread. A tab of BusTabBarCtrl, owned by it; it must be shown inside
// that container and a navigation controller. It owns its views and alert.
class TripPlannerViewCtrl : public platform::ui::ViewController,
                            public platform::ui::SearchBarDelegate,
                            public platform::ui::TableViewDataSource,
                            public platform::ui::TableViewDelegate,
                            public platform::ui::SearchDisplayDelegate,
                            public platform::ui::AlertViewDelegate {
 public:
  void showSearchView();
  void dissmissSearchView();
  // Search mode ended by the platform (the screen left while searching):
  // the screen takes its browsing layout again.
  void searchDisplayControllerDidEndSearch(platform::ui::SearchDisplayController& controller) override;

  void searchBarCancelButtonClicked(platform::ui::SearchBar& bar) override;
  bool searchBarShouldEndEditing(platform::ui::SearchBar& bar) override;
  std::optional<double> tableView_heightForHeaderInSection(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::View> tableView_viewForHeaderInSection(platform::ui::TableView& tableView,
                                                                       int section) override;

  std::weak_ptr<platform::ui::TextField> startText;
  std::weak_ptr<platform::ui::TextField> endText;
  std::shared_ptr<platform::ui::SearchBar> _searchBar;
  std::shared_ptr<platform::ui::SearchDisplayController> _searchDisplay;
  std::shared_ptr<platform::ui::TableView> _tableResult;
  std::shared_ptr<platform::ui::AlertView> _alert;
  bool _bMask = false;
  int64_t _nText = 0;  // which field the results list fills: 0 the start, 1 the destination

  std::shared_ptr<platform::ui::Button> _swapButton;

 protected:
  // The screen definition's root view with the two fields (`fieldWidth`
  // wide, under the navigation bar) in `startText` and `endText`.
  std::shared_ptr<platform::ui::View> loadFields(double fieldWidth);
  // A small text button beside the fields.
  static std::shared_ptr<platform::ui::Button> controlButton(const platform::Rect& frame, const std::string& title);
  // The search bar with its results list, and the screen's list from below
  // the destination field to the tab bar; made once, when the view loads.
  void makeSearchAndList();
  // The choice alert "设置为" with "取消" and then `buttons`.
  void makeChoiceAlert(std::initializer_list<const char*> buttons);
  // Puts the "搜索" button, calling `action`, on the container's navigation bar.
  void showSearchButton(platform::ui::Action action);
  // Search mode for the start (0) or the destination (1) field.
  void beginSearch(int64_t field);
  void endSearchBarEditing();
  void showMessage(const std::string& message);
};

}  // namespace trip
