/*
 * Holds the building blocks the trip planners share, in an order they must follow. `loadFields`
 * makes the root view and both fields, and `makeSearchAndList` then places its list below the
 * destination field, so it has to come after. Search mode runs from `beginSearch` through
 * `showSearchView` to `dissmissSearchView`. `_bMask` marks that search mode is on, and `_nText`
 * records which field the results fill. Both tables share this controller as their delegate, and
 * the header callback tells them apart by pointer.
 */
#include "trip/screens/TripPlannerViewCtrl.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "rows/SectionHeader.h"

namespace trip {

using namespace platform::ui;

namespace {

// The two fields sit at y 74 and y 118, each 36 high.
constexpr double kFieldsTop = 74.0;
constexpr double kFieldGap = 44.0;
constexpr double kFieldHeight = 36.0;
constexpr double kSearchBarTop = 20.0;
constexpr double kSearchBarHeight = 44.0;
constexpr double kListGap = 10.0;
constexpr double kHeaderHeight = 16.0;
constexpr double kHeaderAlpha = 0.5;

}  // namespace

std::shared_ptr<View> TripPlannerViewCtrl::loadFields(double fieldWidth) {
  auto root = std::make_shared<View>(platform::Rect(0, 0, Window::kWidth, Window::kHeight));
  root->setBackgroundColor(platform::Color::whiteColor());
  setView(root);
  auto field = [&](double y) {
    auto f = std::make_shared<TextField>(platform::Rect(10, y, fieldWidth, kFieldHeight));
    f->borderStyle = TextBorderStyle::RoundedRect;
    f->font = platform::Font::systemFontOfSize(15);
    root->addSubview(f);
    return f;
  };
  // `startText` and `endText` are weak, so the root view's subview list is what keeps the fields
  // alive.
  startText = field(kFieldsTop);
  endText = field(kFieldsTop + kFieldGap);
  return root;
}

std::shared_ptr<Button> TripPlannerViewCtrl::controlButton(const platform::Rect& frame, const std::string& title) {
  auto b = std::make_shared<Button>(ButtonType::System, frame);
  b->setTitle_forState(title, ControlState::Normal);
  b->setTitleColor_forState(platform::Color::rgb255(0, 122, 255), ControlState::Normal);
  b->titleLabel()->setFont(platform::Font::systemFontOfSize(13));
  return b;
}

void TripPlannerViewCtrl::makeSearchAndList() {
  auto root = view();
  // The bar lies where the navigation bar is; search mode hides that bar.
  _searchBar = std::make_shared<SearchBar>(platform::Rect(0, kSearchBarTop, root->frame().width(), kSearchBarHeight));
  _searchBar->setDelegate(this);
  _searchBar->barTintColor = platform::Color::blueColor();
  // The display controller joins the bar to its own results list, which uses this controller as
  // its data source and delegate.
  _searchDisplay = SearchDisplayController::create(_searchBar, this);
  _searchDisplay->setSearchResultsDataSource(this);
  _searchDisplay->setSearchResultsDelegate(this);
  _searchDisplay->setDelegate(this);
  _searchDisplay->searchResultsTableView()->setHidden(false);

  // The list starts below the destination field and ends above the tab bar.
  auto end = endText.lock();
  // The list's top is the destination field's origin in root coordinates, plus its height, plus
  // 10. For example, y 118 and height 36 give 164; without the field it is 0.
  const double top =
      end ? end->convertPointToView(end->bounds().origin, root.get()).y + end->bounds().height() + kListGap : 0.0;
  auto tabs = tabBarController();
  // Without a tab bar controller, the list reaches the bottom of the root view.
  const double tabBarHeight = tabs ? tabs->tabBar()->bounds().height() : 0;
  const auto bounds = root->bounds();
  _tableResult = std::make_shared<TableView>(
      platform::Rect(0, top, bounds.width(), bounds.height() - top - tabBarHeight), TableViewStyle::Plain);
  _tableResult->setDelegate(this);
  _tableResult->setDataSource(this);
  root->addSubview(_searchBar);
  root->addSubview(_tableResult);
}

void TripPlannerViewCtrl::makeChoiceAlert(std::initializer_list<const char*> buttons) {
  // Each call replaces `_alert`, and `buttons` are added in the order given.
  _alert = std::make_shared<AlertView>("提示", "设置为", this, std::optional<std::string>("取消"));
  for (const char* title : buttons) _alert->addButtonWithTitle(title);
}

// Without a tab bar controller, no button is shown.
void TripPlannerViewCtrl::showSearchButton(Action action) {
  // The container's one navigation item: the button belongs to the tab shown.
  if (auto tabs = tabBarController())
    tabs->navigationItem()->setRightBarButtonItem_animated(
        std::make_shared<BarButtonItem>("搜索", BarButtonItemStyle::Done, std::move(action)), false);
}

void TripPlannerViewCtrl::showMessage(const std::string& message) {
  // A one-off alert that is shown at once and not kept in `_alert`.
  std::make_shared<AlertView>("提示", message, this, std::optional<std::string>("YES"))->show();
}

// Search mode.

void TripPlannerViewCtrl::showSearchView() {
  if (auto nav = navigationController()) nav->setNavigationBarHidden(true, false);
  if (_searchDisplay) _searchDisplay->setActive_animated(true, false);
  _bMask = true;
}

// Does nothing unless search mode is on.
void TripPlannerViewCtrl::searchDisplayControllerDidEndSearch(SearchDisplayController&) {
  // While on show the end is this screen's own dissmissSearchView.
  if (!_bMask || isAppearing()) return;
  dissmissSearchView();
  endSearchBarEditing();
}

// Re-enables both fields whichever one `beginSearch` disabled, then clears `_bMask`.
void TripPlannerViewCtrl::dissmissSearchView() {
  if (auto nav = navigationController()) nav->setNavigationBarHidden(false, false);
  if (_searchDisplay) _searchDisplay->setActive_animated(false, false);
  for (const auto& field : {startText.lock(), endText.lock()})
    if (field) field->setEnabled(true);
  _bMask = false;
}

void TripPlannerViewCtrl::beginSearch(int64_t which) {
  _nText = which;
  // 0 means the start field and any other value the destination field. That field is disabled
  // while the search runs.
  if (auto field = (which == 0 ? startText : endText).lock()) field->setEnabled(false);
  showSearchView();
  if (_searchBar) _searchBar->becomeFirstResponder();
}

void TripPlannerViewCtrl::endSearchBarEditing() {
  if (!_searchBar) return;
  _searchBar->endEditing(true);
  _searchBar->resignFirstResponder();
}

void TripPlannerViewCtrl::searchBarCancelButtonClicked(SearchBar&) {
  dissmissSearchView();
  endSearchBarEditing();
}

bool TripPlannerViewCtrl::searchBarShouldEndEditing(SearchBar&) {
  // While suggestions show, the bar keeps its keyboard.
  auto results = _searchDisplay ? _searchDisplay->searchResultsTableView() : nullptr;
  // While the results list is visible in the view tree, the bar keeps editing only when search
  // mode is off. Otherwise it leaves search mode and may end editing.
  if (results && results->superview() && !results->isHidden()) return !_bMask;
  dissmissSearchView();
  return true;
}

// The two lists' headers.

std::optional<double> TripPlannerViewCtrl::tableView_heightForHeaderInSection(TableView&, int) { return kHeaderHeight; }

std::shared_ptr<View> TripPlannerViewCtrl::tableView_viewForHeaderInSection(TableView& tableView, int section) {
  // Only section 0 gets a header. The screen's list shows "最近搜索" and the results list "您要找的是不是",
  // each 16 high at alpha 0.5.
  if (section != 0) return nullptr;
  return rows::makeSectionHeader(view()->bounds().width(), kHeaderHeight,
                                 &tableView == _tableResult.get() ? "最近搜索" : "您要找的是不是", kHeaderAlpha);
}

}  // namespace trip
