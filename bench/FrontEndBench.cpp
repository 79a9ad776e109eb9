// Benchmarks of the busrider program's window front-end, on SDL's
// display-less video driver with its software renderer (what a desktop
// without a graphics card does too), against the local bus-data server fed
// with the Staten Island network:
//   - a click on the screen to the redrawn frame presented in the window;
//   - start-up to the first drawn home screen, with the stop table stored;
//   - a click on the line detail screen with 50 buses on its diagram to the
//     redrawn frame (against a loopback server that answers those buses).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include <nlohmann/json.hpp>

#include "AppTest.h"
#include "LineWithBuses.h"
#include "Server.h"
#include "StubServer.h"
#include "app/ScreenDriver.h"
#include "app/SdlFrontEnd.h"
#include "data/CityManager.h"
#include "data/ConstData.h"
#include "data/LineManager.h"
#include "lines/LineScreens.h"
#include "lines/LineTabBarCtrl.h"
#include "platform/core/AppFolders.h"
#include "platform/core/Config.h"
#include "platform/core/Console.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Thread.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "shell/AppRunner.h"
#include "shell/CitySetting.h"

namespace fs = std::filesystem;

namespace {

fs::path sharedData() {
  if (const char* d = std::getenv("BUSRIDER_DATA_DIR")) return d;
  return fs::path(BUSRIDER_BENCH_SOURCE_DIR) / "data" / "staten-island";
}

// A temporary app home whose chosen city's stop table is stored, and the
// local server the app is pointed at. Made once for the program.
struct World {
  World() {
    home = fs::temp_directory_path() / ("busrider-bench-" + std::to_string(std::random_device{}()));
    fs::create_directories(home);
    platform::AppFolders::setHome(home);
    busdata::ServerOptions o;
    o.stopsFile = sharedData() / "staten-island-stops.json";
    o.scheduleFile = sharedData() / "staten-island-schedule.json";
    o.directoryHosts = {"127.0.0.1"};
    o.directoryPort = o.queryPort = o.realtimePort = o.storePort = 0;
    o.timeOfDay = 8 * 3600;
    o.freezeTime = true;
    server = std::make_unique<busdata::Server>(o);
    if (!server->start()) return;
    auto& config = platform::Config::instance();
    config.set(data::CityManager::kDirectoryUrl1Key, server->directoryUrl());
    config.set(data::CityManager::kDirectoryUrl2Key, server->directoryUrl());
    config.set(shell::CitySetting::kStoreHostKey, "127.0.0.1:" + std::to_string(server->storePort()));
    config.set("BUSRIDER_AUDIO", "off");
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    platform::RunLoop::main().attachToCurrentThread();
    // A first start that chooses the city and stores its stop table, as a
    // rider's earlier session did.
    platform::UserDefaults::standard().setInteger("city", 36085);
    platform::UserDefaults::standard().synchronize();
    bool launched = false;
    {
      Session s;
      launched = s.launch();
    }  // the launch thread's download is waited for here
    ready = launched && data::CityManager::getInstance()->getLocalVersion() > 0;
  }
  ~World() {
    server->stop();
    std::error_code ec;
    fs::remove_all(home, ec);
  }

  // One run of the app, as a process would have it: fresh process-wide state,
  // the launch, and at the end the lifecycle's terminate.
  struct Session {
    Session() {
      shell::AppRunner::forgetProcessState();
      runner = std::make_unique<shell::AppRunner>(std::vector<std::string>{"busrider"});
    }
    ~Session() {
      front.reset();
      driver.reset();
      runner->shutdown();
    }
    // The launch, the window opened and the first frame presented.
    bool launch() {
      if (!runner->launch()) return false;
      driver = std::make_unique<app::ScreenDriver>(runner->window());
      front = std::make_unique<app::SdlFrontEnd>(*driver, app::SdlFrontEnd::Options{1, fs::temp_directory_path()});
      return front->open() && front->pump();
    }
    std::unique_ptr<shell::AppRunner> runner;
    std::unique_ptr<app::ScreenDriver> driver;
    std::unique_ptr<app::SdlFrontEnd> front;
  };

  fs::path home;
  std::unique_ptr<busdata::Server> server;
  bool ready = false;
};

World& world() {
  static World w;
  return w;
}

void click(app::SdlFrontEnd& front, platform::Point p) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = int(p.x * 2);
  e.button.y = int(p.y * 2);
  front.handle(e);
  e.type = SDL_MOUSEBUTTONUP;
  front.handle(e);
}

// The timed loop: a click on one tab, then the other, each followed by the
// frame it caused presented.
void clickTabsInTurn(benchmark::State& state, app::SdlFrontEnd& front, platform::Point first, platform::Point second) {
  bool onFirst = true;
  size_t frames = 0;
  for (auto _ : state) {
    click(front, onFirst ? second : first);
    onFirst = !onFirst;
    frames += front.pump() ? 1 : 0;
  }
  state.counters["frames_per_click"] = double(frames) / double(state.iterations());
}

// From the click on a tab of the search screens (line search with its
// results listed, station search) to the new frame presented.
void BM_ClickToRedrawnFrame(benchmark::State& state) {
  platform::ConsoleCapture quiet;
  auto& w = world();
  if (!w.ready) {
    state.SkipWithError("the app did not start");
    return;
  }
  World::Session s;
  if (!s.launch()) {
    state.SkipWithError("no first frame");
    return;
  }
  // The home screen's start-up work (a pause of a second, then a work thread).
  auto& loop = platform::RunLoop::main();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (std::chrono::steady_clock::now() < until || platform::Thread::running() > 0)
    s.front->pump(), loop.runOnce(platform::Seconds(0.01));
  // The start-page advert covers the home screen for ten seconds; its
  // button lets the rider in at once.
  s.runner->delegate()->inButtonDown(nullptr);
  click(*s.front, {60, 366});  // the bus entry of the home screen's grid
  s.front->pump();
  auto tabs = std::dynamic_pointer_cast<platform::ui::TabBarController>(s.driver->app().topViewController());
  if (!tabs) {
    state.SkipWithError(("the search screens did not open:\n" + s.driver->outline()).c_str());
    return;
  }
  // The line search lists every line while its search bar is being edited.
  click(*s.front, {100, 86});
  s.front->pump();
  clickTabsInTurn(state, *s.front, {80, 540}, {240, 540});  // the line and station tabs
}
BENCHMARK(BM_ClickToRedrawnFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Start-up to the first drawn home screen with the stop table stored: the
// launch sequence (city directory, city resolution, menu and adverts), the
// window opened and the first frame presented.
void BM_StartupToFirstHomeFrame(benchmark::State& state) {
  platform::ConsoleCapture quiet;
  if (!world().ready) {
    state.SkipWithError("the app did not start");
    return;
  }
  for (auto _ : state) {
    auto s = std::make_unique<World::Session>();
    if (!s->launch()) state.SkipWithError("no first frame");
    state.PauseTiming();  // the app's end is not its start
    s.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartupToFirstHomeFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The longest Staten Island line (S78 towards Bricktown, 115 stops) open on
// its diagram in a window, with 50 buses spread along it.
struct LineDetail {
  LineDetail() {
    home = fs::temp_directory_path() / ("busrider-bench-line-" + std::to_string(std::random_device{}()));
    fs::create_directories(home);
    platform::AppFolders::setHome(home);
    shell::AppRunner::forgetProcessState();
    platform::RunLoop::main().clock().setVirtual(true);  // polls only when the benchmark says
    if (!fixture.serve(server, sharedData() / "staten-island-stops.json")) return;
    container = bench::LineWithBuses::container();
    auto nav = platform::ui::NavigationController::withRoot(std::make_shared<platform::ui::ViewController>());
    auto window = std::make_shared<platform::ui::Window>();
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    driver = std::make_unique<app::ScreenDriver>(window);
    nav->pushViewController_animated(container, false);
    platform::RunLoop::main().runOnce();
    front = std::make_unique<app::SdlFrontEnd>(*driver, app::SdlFrontEnd::Options{1, fs::temp_directory_path()});
    ready = front->open() && front->pump() && container->gBusData.size() == size_t(bench::LineWithBuses::kBuses);
  }
  ~LineDetail() {
    front.reset();
    driver.reset();
    container.reset();
    data::CityManager::resetInstance();
    std::error_code ec;
    fs::remove_all(home, ec);
  }
  fs::path home;
  StubServer server;
  bench::LineWithBuses fixture;
  std::shared_ptr<lines::LineTabBarCtrl> container;
  std::unique_ptr<app::ScreenDriver> driver;
  std::unique_ptr<app::SdlFrontEnd> front;
  bool ready = false;
};

// From a click on a tab of the line detail screen (the diagram with its 50
// buses, the bus list of 50 rows) to the new frame presented.
void BM_LineDetailClickToRedrawnFrame(benchmark::State& state) {
  platform::ConsoleCapture quiet;
  LineDetail s;
  if (!s.ready) {
    state.SkipWithError(("the line did not open with its buses:\n" + s.driver->outline()).c_str());
    return;
  }
  clickTabsInTurn(state, *s.front, {53, 540}, {267, 540});  // the diagram and bus tabs
  state.counters["buses"] = double(s.container->gBusData.size());
}
BENCHMARK(BM_LineDetailClickToRedrawnFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
