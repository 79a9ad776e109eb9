// Benchmarks of the search screens on Staten Island (argument 1, 4,585 stop
// rows, 113 line directions) and on the large city (argument 86, about 86,500
// rows, 38,000 distinct stop names, 2,700 line directions; bench/BenchCity.h).
// One keystroke in the search bar of the line search and of the station
// search, and the opening of the line search (every line listed), each timed
// from the rider's action to the reloaded results table with its visible
// cells built.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BenchCity.h"
#include "ChildProcess.h"
#include "data/CityManager.h"
#include "data/ConstData.h"
#include "data/StationManager.h"
#include "lines/LineQueryViewCtrl.h"
#include "lines/LineScreens.h"
#include "lines/StationQueryViewCtrl.h"
#include "platform/core/AppFolders.h"
#include "platform/core/Console.h"
#include "platform/ui/App.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/TabBarController.h"
#include "trip/planner/TransferManager.h"
#include "trip/screens/TripScreens.h"

using bench::runChild;

namespace {

constexpr int kIsland = BenchCity::kIsland;

constexpr int kLargeCity = BenchCity::kLargeCity;
constexpr int kLineTab = 0;
constexpr int kStationTab = 1;

// The search container of one city, open on a navigation controller.
struct Screens {
  explicit Screens(BenchCity& city) {
    loaded = city.use();
    static const bool registered = (lines::registerScreens(), trip::registerScreens(), true);
    (void)registered;
    tabs =
        std::dynamic_pointer_cast<platform::ui::TabBarController>(platform::ui::ScreenRegistry::make("BusTabBarCtrl"));
    app = std::make_unique<platform::ui::App>(platform::ui::NavigationController::withRoot(tabs));
  }
  ~Screens() {
    app.reset();
    tabs.reset();
  }
  template <class Screen>
  std::shared_ptr<Screen> tab(int index) {
    app->selectTab(index);
    return std::dynamic_pointer_cast<Screen>(tabs->viewControllers().at(static_cast<size_t>(index)));
  }
  bool loaded = false;
  std::shared_ptr<platform::ui::TabBarController> tabs;
  std::unique_ptr<platform::ui::App> app;
};

// The screens of the benchmark's city (one city's screens at a time).
Screens* screensFor(benchmark::State& state) {
  static std::unique_ptr<Screens> screens;
  static int copies = 0;
  if (!screens || copies != state.range(0)) {
    screens.reset();
    copies = static_cast<int>(state.range(0));
    screens = std::make_unique<Screens>(BenchCity::get(copies));
  }
  if (!screens->loaded || !screens->tabs) {
    state.SkipWithError("the city did not load");
    return nullptr;
  }
  return screens.get();
}

// Types the texts in turn, one keystroke per iteration: the search bar tells
// the screen, which queries and reloads its results; the layout pass builds
// the visible cells.
template <class Screen>
void typeInTab(benchmark::State& state, int tab, const std::vector<std::string>& typed) {
  auto* s = screensFor(state);
  if (!s) return;
  auto screen = s->tab<Screen>(tab);
  if (!screen || !s->app->tapView(screen->_searchBar)) {
    state.SkipWithError("no search bar");
    return;
  }
  auto results = screen->_searchDisplay->searchResultsTableView();
  size_t i = 0, rows = 0, cells = 0;
  for (auto _ : state) {
    screen->_searchBar->replaceText(typed[i++ % typed.size()]);
    s->app->layout();
    rows += static_cast<size_t>(results->numberOfRowsInSection(0));
    cells += results->visibleCells().size();
  }
  state.counters["rows_per_key"] = static_cast<double>(rows) / static_cast<double>(state.iterations());
  state.counters["cells_per_key"] = static_cast<double>(cells) / static_cast<double>(state.iterations());
  screen->_searchBar->tapCancelButton();
}

void BM_LineSearchKeystroke(benchmark::State& state) {
  typeInTab<lines::LineQueryViewCtrl>(state, kLineTab, BenchCity::lineKeystrokes());
}
BENCHMARK(BM_LineSearchKeystroke)->Arg(kIsland)->Arg(kLargeCity)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Opening the line search: the tap on the search bar lists every line.
void BM_LineSearchOpen(benchmark::State& state) {
  auto* s = screensFor(state);
  if (!s) return;
  auto screen = s->tab<lines::LineQueryViewCtrl>(kLineTab);
  if (!screen) {
    state.SkipWithError("no line search");
    return;
  }
  auto results = screen->_searchDisplay->searchResultsTableView();
  size_t rows = 0;
  for (auto _ : state) {
    if (!s->app->tapView(screen->_searchBar)) {
      state.SkipWithError("no search bar");
      return;
    }
    s->app->layout();
    rows += static_cast<size_t>(results->numberOfRowsInSection(0));
    state.PauseTiming();
    screen->_searchBar->tapCancelButton();
    s->app->layout();
    state.ResumeTiming();
  }
  state.counters["rows_per_open"] = static_cast<double>(rows) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LineSearchOpen)->Arg(kIsland)->Arg(kLargeCity)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_StationSearchKeystroke(benchmark::State& state) {
  typeInTab<lines::StationQueryViewCtrl>(state, kStationTab, BenchCity::stationKeystrokes());
}
BENCHMARK(BM_StationSearchKeystroke)->Arg(kIsland)->Arg(kLargeCity)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// A typed text as a label shows it: a long one by its start and its length.
std::string shownKey(const std::string& text) {
  if (text.size() <= 40) return text;
  return text.substr(0, 24) + "... (" + std::to_string(text.size()) + " bytes)";
}

// The slowest keystroke of the station search: each text typed many times,
// from the text before it in the list (the first key of an empty field for
// the first one and after each emptied field), timed to the reloaded results
// with their visible cells; the worst key's median is the figure, its text
// the label.
void BM_StationSearchWorstKeystroke(benchmark::State& state) {
  auto* s = screensFor(state);
  if (!s) return;
  auto screen = s->tab<lines::StationQueryViewCtrl>(kStationTab);
  if (!screen || !s->app->tapView(screen->_searchBar)) {
    state.SkipWithError("no search bar");
    return;
  }
  // (text before, text typed): every key of the list, each first key from an empty field.
  std::vector<std::pair<std::string, std::string>> keys;
  std::string before;
  for (const auto& typed : BenchCity::stationKeystrokes()) {
    keys.emplace_back("", typed.substr(0, 1));
    keys.emplace_back(before, typed);
    before = typed;
  }
  std::vector<std::vector<double>> times(keys.size());
  for (auto _ : state) {
    for (size_t k = 0; k < keys.size(); ++k) {
      screen->_searchBar->replaceText(keys[k].first);
      s->app->layout();
      const auto start = std::chrono::steady_clock::now();
      screen->_searchBar->replaceText(keys[k].second);
      s->app->layout();
      times[k].push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
  }
  double worst = 0;
  std::string worstKey;
  for (size_t k = 0; k < keys.size(); ++k) {
    auto& t = times[k];
    std::sort(t.begin(), t.end());
    const double median = t[t.size() / 2];
    if (median > worst) {
      worst = median;
      worstKey = "'" + shownKey(keys[k].first) + "' -> '" + shownKey(keys[k].second) + "'";
    }
  }
  state.counters["worst_key_ms"] = worst;
  state.SetLabel("worst key " + worstKey);
  screen->_searchBar->tapCancelButton();
}
BENCHMARK(BM_StationSearchWorstKeystroke)->Arg(kIsland)->Arg(kLargeCity)->Iterations(30)->Unit(benchmark::kMillisecond);

// The trip planner's stop-name suggestions (what its search bar asks for at
// each keystroke), for every key of the station search's list and each
// first key: the worst key's median, against the station search's query of
// the same key in the same run.
void BM_TripStationNameWorstKeystroke(benchmark::State& state) {
  if (!screensFor(state)) return;
  trip::TransferManager manager;
  data::StationManager stations;
  std::vector<std::string> keys;
  for (const auto& typed : BenchCity::stationKeystrokes()) {
    keys.push_back(typed.substr(0, 1));
    keys.push_back(typed);
  }
  std::vector<std::vector<double>> times(keys.size()), yardstick(keys.size());
  size_t rows = 0;
  for (auto _ : state) {
    for (size_t k = 0; k < keys.size(); ++k) {
      auto start = std::chrono::steady_clock::now();
      rows += manager.findStationNames(keys[k]).size();
      times[k].push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      start = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(stations.findStations(keys[k]));
      yardstick[k].push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
  }
  auto median = [](std::vector<double>& t) {
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
  };
  double worst = 0, worstYardstick = 0;
  std::string worstKey;
  for (size_t k = 0; k < keys.size(); ++k) {
    const double m = median(times[k]);
    if (m > worst) {
      worst = m;
      worstKey = keys[k];
      worstYardstick = median(yardstick[k]);
    }
  }
  state.counters["worst_key_ms"] = worst;
  state.counters["x_station_search_query"] = worst / std::max(worstYardstick, 1e-9);
  state.counters["rows_per_key"] = static_cast<double>(rows) / static_cast<double>(keys.size() * state.iterations());
  state.SetLabel("worst key '" + shownKey(worstKey) + "'");
}
BENCHMARK(BM_TripStationNameWorstKeystroke)
    ->Arg(kIsland)
    ->Arg(kLargeCity)
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

// The stop-name query alone with the same texts, to tell the query's share
// of a station keystroke from the screen's.
void BM_StationQueryAlone(benchmark::State& state) {
  if (!screensFor(state)) return;
  data::StationManager stations;
  const auto& typed = BenchCity::stationKeystrokes();
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(stations.queryStations(typed[i++ % typed.size()]));
}
BENCHMARK(BM_StationQueryAlone)->Arg(kIsland)->Arg(kLargeCity)->Unit(benchmark::kMillisecond)->MinTime(1.0);

constexpr const char* kOpenContainerChild = "--open-search-container-child";

// Opening the search container (the tap on "公交车" on the home screen) in a
// fresh process whose store holds the large city: the time from the tap to
// the container laid out with its first tab, in a process that has opened
// its store and read its indexes (as a launch has some tens of
// milliseconds after its first home-screen frame) and shown no screen yet.
// Each iteration spawns such a process (BM_OpenSearchContainerChild below);
// the yardstick is the same opening again in that process.
void BM_OpenSearchContainerFreshProcess(benchmark::State& state) {
  auto& city = BenchCity::get(static_cast<int>(state.range(0)));
  if (!city.use()) {
    state.SkipWithError("the city did not load");
    return;
  }
  double first = 0, again = 0;
  for (auto _ : state) {
    const std::string home = city.home().string(), url = city.queryUrl();
    char* argv[] = {const_cast<char*>("/proc/self/exe"), const_cast<char*>(kOpenContainerChild),
                    const_cast<char*>(home.c_str()), const_cast<char*>(url.c_str()), nullptr};
    const auto out = runChild(argv);
    double ms = 0, msAgain = 0;
    if (!out || std::sscanf(out->c_str(), "%lf %lf", &ms, &msAgain) != 2) {
      state.SkipWithError("the measuring process failed");
      return;
    }
    first = std::max(first, ms);
    again += msAgain;
    state.SetIterationTime(ms / 1e3);
  }
  state.counters["worst_ms"] = first;
  state.counters["again_ms"] = again / static_cast<double>(state.iterations());
  state.counters["x_again"] = first / std::max(again / static_cast<double>(state.iterations()), 1e-9);
}
BENCHMARK(BM_OpenSearchContainerFreshProcess)
    ->Arg(kLargeCity)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The measuring process of BM_OpenSearchContainerFreshProcess: prints
// "<ms of the first opening> <ms of the second>".
int openSearchContainerChild(const char* home, const char* url) {
  platform::AppFolders::setHome(home);
  data::ConstData::setQueryUrl(url);
  lines::registerScreens();
  trip::registerScreens();
  // The store opened with its indexes read, as soon after a launch's first
  // home-screen frame.
  auto cm = data::CityManager::getInstance();
  if (!cm || !cm->getDBHelper()->searchIndexes().stops) return 1;
  double ms[2] = {0, 0};
  for (double& m : ms) {
    const auto start = std::chrono::steady_clock::now();
    auto tabs = platform::ui::ScreenRegistry::make("BusTabBarCtrl");
    auto app = std::make_unique<platform::ui::App>(platform::ui::NavigationController::withRoot(tabs));
    app->layout();
    m = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  std::printf("%f %f\n", ms[0], ms[1]);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  BenchCity::findSharedData();
  if (argc == 4 && std::strcmp(argv[1], kOpenContainerChild) == 0) {
    platform::ConsoleCapture quiet;
    return bench::endChild(openSearchContainerChild(argv[2], argv[3]));
  }
  platform::ConsoleCapture quiet;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
