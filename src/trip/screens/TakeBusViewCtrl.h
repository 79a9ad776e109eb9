#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/map/GeoCodeSearch.h"
#include "platform/map/LocationService.h"
#include "platform/map/PoiSearch.h"
#include "platform/map/TransitRouteSearch.h"
#include "platform/ui/ProgressHUD.h"
#include "trip/planner/TransferManager.h"
#include "trip/screens/SavedPlace.h"
#include "trip/screens/TripPlannerViewCtrl.h"

namespace platform {
class Timer;
}

namespace trip {

// Address-mode trip planning, a tab of the search container: the rider
// names a start and a destination place (typed with the map kit's place
// suggestions, picked on the map with "toMapPick", or taken from the
// history) and the map kit's transit route search finds the plans between
// them, which open in the list of plans ("toTransferView"). When the kit
// finds an address ambiguous, the suggested starts and then destinations are
// listed for the rider to pick. Below the fields: "我要回家" and "我要上班"
// (from the current position to the home or work place in one tap), "我的位置"
// (the address of the rider's position), the places searched before
// ("最近搜索"), each of which the choice alert "设置为" makes the start, the
// destination, home or work, and the row that clears them.
//
// Place records are shared objects: the history, home, work, start and
// destination hand the same record on; nothing here writes into a record
// that another list holds (a new record replaces it instead).
//
// Main thread. Made by the screen registry as a tab of BusTabBarCtrl and
// owned by it; it must be shown inside that container and a navigation
// controller. It owns its views, alert, overlays, map-kit searchers and
// location service, and is their delegate while shown (and, after a field
// hand-over or while the picker covers it, still its searchers' delegate).
class TakeBusViewCtrl : public TripPlannerViewCtrl,
                        public platform::map::LocationServiceDelegate,
                        public platform::map::PoiSearchDelegate,
                        public platform::map::GeoCodeSearchDelegate,
                        public platform::map::TransitRouteSearchDelegate {
 public:
  using Place = std::shared_ptr<platform::map::PoiInfo>;
  using PlaceList = std::vector<Place>;

  // Seconds the place search's waiting overlay and the "not found" text stay.
  static constexpr double kPlaceSearchWait = 5.0;
  static constexpr double kNotFoundWait = 2.0;

  TakeBusViewCtrl();
  ~TakeBusViewCtrl() override;

  // The fields and controls of the screen definition.
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void didReceiveMemoryWarning() override { ViewController::didReceiveMemoryWarning(); }

  // Actions of the screen definition's controls.
  void changeText(platform::ui::Object* sender);
  void startTouchDown(platform::ui::Object* sender);
  void endTouchDown(platform::ui::Object* sender);
  void startBeginText(platform::ui::Object* sender);
  void StartBtn(platform::ui::Object* sender);
  void EndBtn(platform::ui::Object* sender);
  // The "搜索" button on the container's navigation bar.
  void searchSelect(platform::ui::Object* sender);
  // Lists the destination suggestions of an ambiguous search.
  void timerFired(platform::Timer* timer);

  void searchBarTextDidEndEditing(platform::ui::SearchBar& bar) override;
  void searchBar_textDidChange(platform::ui::SearchBar& bar, const std::string& text) override;

  int tableView_numberOfRowsInSection(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> tableView_cellForRowAtIndexPath(
      platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
  void tableView_didSelectRowAtIndexPath(platform::ui::TableView& tableView,
                                         const platform::ui::IndexPath& indexPath) override;

  // The map kit's callbacks.
  void didUpdateUserLocation(platform::map::LocationService& service,
                             const platform::map::UserLocation& location) override;
  void didStopLocatingUser(platform::map::LocationService& service) override;
  void didFailToLocateUserWithError(platform::map::LocationService& service,
                                    const platform::location::LocationError& error) override;
  void onGetPoiResult(platform::map::PoiSearch& searcher, const platform::map::PoiResult& result, int error) override;
  void onGetReverseGeoCodeResult(platform::map::GeoCodeSearch& searcher,
                                 const std::optional<platform::map::ReverseGeoCodeResult>& result, int error) override;
  void onGetTransitRouteResult(platform::map::TransitRouteSearch& searcher,
                               const platform::map::TransitRouteResult& result, int error) override;

  void alertView_didDismissWithButtonIndex(platform::ui::AlertView& alert, int buttonIndex) override;
  void prepareForSegue_sender(platform::ui::StoryboardSegue& segue, platform::ui::Object* sender) override;

  TransferManager _transferMan;
  Place _startPoi;
  Place _endPoi;
  Place _selAddr;         // the history place of the choice alert
  int64_t _nMapView = 0;  // 1 from a field or picker hand-over until the screen disappears
  int64_t _nSegue = 0;    // the next hand-over: 0 the fields, 1 position to home, 2 position to work
  std::optional<platform::map::UserLocation> _uLocation;
  std::shared_ptr<platform::map::LocationService> _locService;
  std::shared_ptr<platform::map::TransitRouteSearch> _searcher;
  std::shared_ptr<platform::map::PoiSearch> _searcher2;
  std::optional<platform::map::PlanNode> _start;
  std::optional<platform::map::PlanNode> _end;
  std::optional<platform::map::CitySearchOption> _cityOption;
  std::shared_ptr<platform::map::TransitRoutePlanOption> _transitRouteSearchOption;
  std::optional<std::vector<platform::map::TransitRouteLine>> _TransitList;
  Place _curAddr;
  Place _homeAddr;  // a record without a name: no home place
  Place _workAddr;
  std::optional<PlaceList> _addrlist;
  std::optional<PlaceList> _resultList;
  std::shared_ptr<platform::map::GeoCodeSearch> _geoSearch;
  std::optional<PlaceList> _endList;
  std::shared_ptr<platform::ui::ProgressHUD> _waitHUD;

  // The controls of the screen definition beside the fields.
  std::shared_ptr<platform::ui::Button> _startMapButton;
  std::shared_ptr<platform::ui::Button> _endMapButton;

 private:
  // Lists `places` in the results list under the search bar's `prompt`.
  void listSuggestions(const PlaceList& places, int64_t field, const std::string& prompt);
  // The search from the current position to home or work.
  void searchFromCurrent(SavedPlace segue);
  // Sends the route search from `from` to `to` with policy 3; false when refused.
  bool sendRouteSearch(const platform::map::PoiInfo& from, const platform::map::PoiInfo& to);
  // Reads the history again, with the home and work marks.
  void reloadHistory();
  // The "抱歉，未找到结果" text over the screen for two seconds.
  void showNotFound();
  std::shared_ptr<platform::Timer> _suggestionTimer;
};

}  // namespace trip
