// What SQLite's quick integrity check costs when the app opens its store, on
// synthetic cities up to four times the size of the large benchmark city
// (4,000 lines x 2 directions x 30 stops = 240,000 stop rows), against the
// whole open of the store and a whole stop-table update.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "StubServer.h"
#include "SyntheticCity.h"
#include "data/CityManager.h"
#include "data/ConstData.h"
#include "platform/core/AppFolders.h"
#include "platform/core/Console.h"

namespace fs = std::filesystem;
using data::CityManager;

namespace {

// A home whose store holds a synthetic city of `lines` lines.
struct StoreHome {
  explicit StoreHome(int lines) {
    home = fs::temp_directory_path() / ("busrider-bench-check-" + std::to_string(std::random_device{}()));
    platform::AppFolders::setHome(home);
    data::ConstData::reset();
    CityManager::resetInstance();
    server.reply("/tolmschedule/PhoneQueryAction!getZDXX.shtml", syntheticStopTable(lines, 30).dump());
    server.reply("/tolmschedule/PhoneQueryAction!getVersion.shtml", R"({"versionNumber":"1"})");
    data::ConstData::setQueryUrl(server.url("/tolmschedule/PhoneQueryAction"));
    loaded = CityManager::getInstance()->updateCityServer(true);
  }
  ~StoreHome() {
    CityManager::resetInstance();
    std::error_code ec;
    fs::remove_all(home, ec);
  }
  double fileMb() const { return static_cast<double>(fs::file_size(data::DBHelper::getDBPath())) / 1e6; }

  fs::path home;
  StubServer server;
  platform::ConsoleCapture quiet;
  bool loaded = false;
};

// The check alone, on the open connection.
void BM_QuickCheck(benchmark::State& state) {
  StoreHome store(static_cast<int>(state.range(0)));
  if (!store.loaded) state.SkipWithError("load failed");
  auto db = CityManager::getInstance()->getDBHelper()->getDB();
  for (auto _ : state)
    if (!db->quickCheck()) state.SkipWithError("check failed");
  state.counters["file_MB"] = store.fileMb();
}
BENCHMARK(BM_QuickCheck)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

// The whole open as a launch makes it: connection, check, tables, stop names.
void BM_OpenStore(benchmark::State& state) {
  StoreHome store(static_cast<int>(state.range(0)));
  if (!store.loaded) state.SkipWithError("load failed");
  for (auto _ : state) {
    CityManager::resetInstance();
    benchmark::DoNotOptimize(CityManager::getInstance());
  }
  state.counters["file_MB"] = store.fileMb();
}
BENCHMARK(BM_OpenStore)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

// For scale: one whole stop-table update of the same city (request, reading,
// storing), as a launch with a newer server version makes it.
void BM_StopTableUpdate(benchmark::State& state) {
  StoreHome store(static_cast<int>(state.range(0)));
  auto cm = CityManager::getInstance();
  for (auto _ : state)
    if (!cm->updateCityServer(true)) state.SkipWithError("update failed");
}
BENCHMARK(BM_StopTableUpdate)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
