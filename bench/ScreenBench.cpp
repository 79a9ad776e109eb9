// Benchmarks of the search screens on a large synthetic city (1,000 lines x
// 2 directions x 30 stops = 60,000 stop rows): one keystroke in the search
// bar of the line search and of the station search, timed from the key to
// the reloaded results table with its visible cells built.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "StubServer.h"
#include "SyntheticCity.h"
#include "data/CityManager.h"
#include "data/ConstData.h"
#include "lines/LineQueryViewCtrl.h"
#include "lines/LineScreens.h"
#include "lines/StationQueryViewCtrl.h"
#include "platform/core/AppFolders.h"
#include "platform/core/Console.h"
#include "platform/ui/App.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/TabBarController.h"
#include "trip/screens/TripScreens.h"

namespace fs = std::filesystem;
using data::CityManager;
using data::ConstData;

namespace {

// The synthetic city loaded into a temporary home, and the search container
// open on the home screen's navigation controller.
struct Screens {
  Screens() {
    loaded = city.load();
    lines::registerScreens();
    trip::registerScreens();
    tabs = std::dynamic_pointer_cast<platform::ui::TabBarController>(platform::ui::ScreenRegistry::make("BusTabBarCtrl"));
    app = std::make_unique<platform::ui::App>(platform::ui::NavigationController::withRoot(tabs));
  }
  ~Screens() {
    app.reset();
    tabs.reset();
  }
  SyntheticCityHome city;
  bool loaded = false;
  std::shared_ptr<platform::ui::TabBarController> tabs;
  std::unique_ptr<platform::ui::App> app;
};

Screens& screens() {
  static Screens s;
  return s;
}

// Types the texts in turn, one keystroke per iteration: the search bar tells
// the screen, which queries and reloads its results; the layout pass builds
// the visible cells.
template <class Screen>
void typeInTab(benchmark::State& state, int tab, const std::vector<std::string>& typed) {
  auto& s = screens();
  if (!s.loaded || !s.tabs) {
    state.SkipWithError("the synthetic city did not load");
    return;
  }
  s.app->selectTab(tab);
  auto screen = std::dynamic_pointer_cast<Screen>(s.tabs->viewControllers().at(static_cast<size_t>(tab)));
  if (!screen || !s.app->tapView(screen->_searchBar)) {
    state.SkipWithError("no search bar");
    return;
  }
  auto results = screen->_searchDisplay->searchResultsTableView();
  size_t i = 0, rows = 0, cells = 0;
  for (auto _ : state) {
    screen->_searchBar->replaceText(typed[i++ % typed.size()]);
    s.app->layout();
    rows += static_cast<size_t>(results->numberOfRowsInSection(0));
    cells += results->visibleCells().size();
  }
  state.counters["rows_per_key"] = static_cast<double>(rows) / static_cast<double>(state.iterations());
  state.counters["cells_per_key"] = static_cast<double>(cells) / static_cast<double>(state.iterations());
  screen->_searchBar->tapCancelButton();
}

// Line names are "S<n>路", "X<n>路" and "<n>路" for n below 1,000: from
// broad prefixes (hundreds of lines) to single lines and no match.
void BM_LineSearchKeystroke(benchmark::State& state) {
  typeInTab<lines::LineQueryViewCtrl>(state, 0, {"S", "S1", "S12", "S123", "S12", "S1", "X", "X9", "X99", "X999",
                                                 "5", "55", "555", "5", "Q"});
}
BENCHMARK(BM_LineSearchKeystroke)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Stop names are "Stop <n> 站" for n below 4,000: "S" matches every stop.
void BM_StationSearchKeystroke(benchmark::State& state) {
  typeInTab<lines::StationQueryViewCtrl>(state, 1, {"S", "St", "Sto", "Stop", "Stop ", "Stop 1", "Stop 12",
                                                    "Stop 123", "Stop 1234", "站", "3 站", "Q"});
}
BENCHMARK(BM_StationSearchKeystroke)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The stop-name query alone with the same texts, to tell the query's share
// of a station keystroke from the screen's.
void BM_StationQueryAlone(benchmark::State& state) {
  if (!screens().loaded) {
    state.SkipWithError("the synthetic city did not load");
    return;
  }
  data::StationManager stations;
  const std::vector<std::string> typed = {"S", "St", "Sto", "Stop", "Stop ", "Stop 1", "Stop 12",
                                          "Stop 123", "Stop 1234", "站", "3 站", "Q"};
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(stations.queryStations(typed[i++ % typed.size()]));
}
BENCHMARK(BM_StationQueryAlone)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
