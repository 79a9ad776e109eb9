// Benchmarks of the line detail screens on the longest Staten Island line
// (S78 towards Bricktown, 115 stops) with 50 buses on it: one poll tick of
// the container (the request to a loopback server, the reply read, the buses
// placed, the diagram tab redrawn), the same without the request, the bare
// round trip for comparison, and the diagram tab drawn into a 2x image.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include <nlohmann/json.hpp>

#include "AppTest.h"
#include "LineWithBuses.h"
#include "StubServer.h"
#include "data/BusMonitor.h"
#include "data/CityManager.h"
#include "data/ConstData.h"
#include "lines/LineScreens.h"
#include "lines/LineTabBarCtrl.h"
#include "lines/LineTableViewCtrl.h"
#include "platform/core/AppFolders.h"
#include "platform/core/Console.h"
#include "platform/core/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/App.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/ScreenRegistry.h"

namespace fs = std::filesystem;

namespace {

using bench::LineWithBuses;

// The Staten Island stop table in a temporary home, and the container of S78
// open on its diagram tab, polling a loopback server that answers 50 buses.
struct Screens {
  Screens() {
    home = fs::temp_directory_path() / ("busrider-bench-" + std::to_string(std::random_device{}()));
    platform::AppFolders::setHome(home);
    platform::RunLoop::main().clock().setVirtual(true);
    data::ConstData::reset();
    data::CityManager::resetInstance();
    if (!fixture.serve(server, testsupport::sharedDataDir() / "staten-island-stops.json")) return;
    container = LineWithBuses::container();
    auto nav = platform::ui::NavigationController::withRoot(std::make_shared<platform::ui::ViewController>());
    app = std::make_unique<platform::ui::App>(nav);
    nav->pushViewController_animated(container, false);
    platform::RunLoop::main().runOnce();
    diagram = std::dynamic_pointer_cast<lines::LineTableViewCtrl>(container->selectedViewController());
    ready = diagram && container->gBusData.size() == static_cast<size_t>(LineWithBuses::kBuses);
  }
  ~Screens() {
    app.reset();
    container.reset();
    data::CityManager::resetInstance();
    std::error_code ec;
    fs::remove_all(home, ec);
  }
  fs::path home;
  platform::ConsoleCapture quiet;
  StubServer server;
  LineWithBuses fixture;
  std::shared_ptr<lines::LineTabBarCtrl> container;
  std::shared_ptr<lines::LineTableViewCtrl> diagram;
  std::unique_ptr<platform::ui::App> app;
  bool ready = false;
};

Screens& screens() {
  static Screens s;
  return s;
}

// One tick as the timer fires it, with the display pass that redraws the
// diagram (the links, the heading-to rings, the 50 bus views moved).
void BM_PollTick(benchmark::State& state) {
  auto& s = screens();
  if (!s.ready) return state.SkipWithError("the line did not open");
  for (auto _ : state) {
    s.container->timerFired();
    platform::RunLoop::main().runOnce();
  }
  state.counters["buses"] = static_cast<double>(s.container->gBusData.size());
}
BENCHMARK(BM_PollTick)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The bus-position request alone: the round trip the tick waits for.
void BM_BusRequestRoundTrip(benchmark::State& state) {
  auto& s = screens();
  if (!s.ready) return state.SkipWithError("the line did not open");
  const std::string body = "lineCode=118&sxx=1&IMEI=" + *s.container->_imei;
  for (auto _ : state)
    benchmark::DoNotOptimize(platform::HttpClient::post(data::ConstData::goServerBase(), body, platform::Seconds(10)));
}
BENCHMARK(BM_BusRequestRoundTrip)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The tick beyond the round trip: the reply read and placed, the selected
// tab refreshed and redrawn.
void BM_PollTickWithoutRequest(benchmark::State& state) {
  auto& s = screens();
  if (!s.ready) return state.SkipWithError("the line did not open");
  for (auto _ : state) {
    s.container->gBusData = data::BusMonitor::placeBuses(s.fixture.reply, s.fixture.line);
    s.container->receiveNotification();
    platform::RunLoop::main().runOnce();
  }
}
BENCHMARK(BM_PollTickWithoutRequest)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The diagram tab drawn into a 2x image (its layer drawn anew each time).
void BM_DiagramTabTo2xImage(benchmark::State& state) {
  auto& s = screens();
  if (!s.ready) return state.SkipWithError("the line did not open");
  auto tab = s.diagram->view();
  for (auto _ : state) {
    s.diagram->_drawLayer->setNeedsDisplay();
    benchmark::DoNotOptimize(platform::ui::Renderer::render(*tab, 2));
  }
}
BENCHMARK(BM_DiagramTabTo2xImage)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
