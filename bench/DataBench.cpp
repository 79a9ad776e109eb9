// Benchmarks of the bus-data layer on a large synthetic city (1,000 lines x
// 2 directions x 30 stops = 60,000 stop rows) served over loopback HTTP.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "StubServer.h"
#include "SyntheticCity.h"
#include "data/BusMonitor.h"
#include "data/CityManager.h"
#include "data/ConstData.h"
#include "data/LineManager.h"
#include "data/StationManager.h"
#include "platform/core/AppFolders.h"
#include "platform/core/Console.h"
#include "platform/sql/Statement.h"
#include "platform/sql/Transaction.h"

namespace fs = std::filesystem;
using data::CityManager;
using data::ConstData;

namespace {

// Resident memory figures of this process, in kB, from /proc.
long procStatus(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
  return 0;
}
// Starts a new peak: the kernel's high-water mark falls back to the current size.
void resetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

using City = SyntheticCityHome;

City& city() {
  static City c;
  return c;
}

void loadCity() {
  static bool loaded = false;
  if (!loaded) loaded = city().load();
}

// The memory one update takes: the first update of the process, from the
// idle app with its database open, so that no earlier run's freed memory
// hides the peak.
void BM_UpdatePeakMemory(benchmark::State& state) {
  city();
  auto cm = CityManager::getInstance();
  double peakAboveIdleMb = 0;
  for (auto _ : state) {
    resetPeakMemory();
    const long idle = procStatus("VmHWM:");
    if (!cm->updateCityServer(true)) state.SkipWithError("update failed");
    peakAboveIdleMb = (procStatus("VmHWM:") - idle) / 1024.0;
  }
  state.counters["peak_MB_above_idle"] = peakAboveIdleMb;
}

// The yardstick: the same 60,000 rows inserted into an empty table with one
// prepared statement in one transaction.
// Inserts the city's rows into `table`, emptied first (untimed), with one
// prepared statement in one transaction.
void insertRowsInto(benchmark::State& state, const std::string& table) {
  city();
  auto stops = data::DBHandler().getResult(ConstData::queryUrl() + "!getZDXX.shtml");
  auto db = CityManager::getInstance()->getDBHelper()->getDB();
  for (auto _ : state) {
    state.PauseTiming();
    db->exec("DELETE FROM " + table);
    state.ResumeTiming();
    platform::sql::Transaction tx(*db);
    auto st = db->prepare("INSERT INTO " + table + " (line,lineName, zd,zdname,sxx, jd,wd) VALUES (?, ?, ?, ?, ?, ?, ?)");
    for (const auto& z : stops) {
      st.bind(1, z.xl).bind(2, z.xlName).bind(3, z.zd).bind(4, z.zdname).bind(5, z.sxx).bind(6, z.jd).bind(7, z.wd);
      st.step();
      st.reset();
    }
    tx.commit();
  }
  state.counters["rows"] = static_cast<double>(stops.size());
}

void BM_InsertRowsBaseline(benchmark::State& state) { insertRowsInto(state, "ZD_XX"); }
BENCHMARK(BM_UpdatePeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertRowsBaseline)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same into a table of the stop table's columns without its lookup
// indexes: what the indexes cost at load time.
void BM_InsertRowsBareTable(benchmark::State& state) {
  auto db = (city(), CityManager::getInstance()->getDBHelper()->getDB());
  db->exec("CREATE TABLE IF NOT EXISTS bench_bare(line INTEGER, lineName TEXT, zd INTEGER, zdname TEXT, sxx INTEGER, jd REAL, wd REAL, zdjl REAL)");
  insertRowsInto(state, "bench_bare");
  db->exec("DROP TABLE bench_bare");
}
BENCHMARK(BM_InsertRowsBareTable)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Request and reading of the stop table alone.
void BM_StopTableRequestAndParse(benchmark::State& state) {
  city();
  for (auto _ : state) benchmark::DoNotOptimize(data::DBHandler().getResult(ConstData::queryUrl() + "!getZDXX.shtml"));
}
BENCHMARK(BM_StopTableRequestAndParse)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The whole update: request, parse, replace the stop table, rebuild the line
// table, store the version. Reports the peak memory above the idle process.
void BM_FullStopTableUpdate(benchmark::State& state) {
  city();
  loadCity();
  auto cm = CityManager::getInstance();
  int version = 100;
  for (auto _ : state) {
    // A newer version on the server each time: the stored table is replaced.
    state.PauseTiming();
    city().server.reply("/tolmschedule/PhoneQueryAction!getVersion.shtml",
                        R"({"versionNumber":")" + std::to_string(++version) + R"("})");
    state.ResumeTiming();
    if (!cm->updateCityServer(false)) state.SkipWithError("update failed");
  }
}
BENCHMARK(BM_FullStopTableUpdate)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_QueryLinesPrefix(benchmark::State& state) {
  city();
  loadCity();
  data::LineManager lines;
  const std::vector<std::string> typed = {"S", "S1", "S12", "X9", "5"};
  size_t i = 0, found = 0;
  for (auto _ : state) found += lines.queryLines(typed[i++ % typed.size()]).size();
  benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_QueryLinesPrefix)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_GetLine(benchmark::State& state) {
  city();
  loadCity();
  data::LineManager lines;
  int64_t code = 100;
  for (auto _ : state) {
    auto line = lines.getLine(code, code % 2);
    benchmark::DoNotOptimize(line);
    code = code == 1099 ? 100 : code + 1;
  }
}
BENCHMARK(BM_GetLine)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_GetStationLines(benchmark::State& state) {
  city();
  loadCity();
  data::StationManager stations;
  int stop = 0;
  for (auto _ : state) {
    auto lines = stations.getStationLines("Stop " + std::to_string(stop) + " 站");
    benchmark::DoNotOptimize(lines);
    stop = (stop + 37) % 4000;
  }
}
BENCHMARK(BM_GetStationLines)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_QueryStations(benchmark::State& state) {
  city();
  loadCity();
  data::StationManager stations;
  const std::vector<std::string> typed = {"1", "12", "123", "Stop 3", "站"};
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(stations.queryStations(typed[i++ % typed.size()]));
}
BENCHMARK(BM_QueryStations)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A reply of 50 buses on a 30-stop line.
std::string fiftyBuses(const data::LineBean& line) {
  nlohmann::json reply = nlohmann::json::array();
  for (int b = 0; b < 50; ++b) {
    const auto& s = line.stations[static_cast<size_t>(b % 29)];
    std::ostringstream lat, lon;
    lat.precision(10);
    lon.precision(10);
    lat << *s.lat + 0.0001;
    lon << *s.lng;
    reply.push_back({{"passStation", b % 29 + 1}, {"busCode", 1000 + b}, {"lat", lat.str()},
                     {"lon", lon.str()}, {"sxx", 0}, {"lineCode", *line.lineCode}});
  }
  return reply.dump();
}

void BM_BusListParseAndPlace(benchmark::State& state) {
  city();
  loadCity();
  auto line = data::LineManager().getLine(100, 0);
  const std::string body = fiftyBuses(line);
  for (auto _ : state) benchmark::DoNotOptimize(data::BusMonitor::placeBuses(body, line));
}
BENCHMARK(BM_BusListParseAndPlace)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BusListRoundTrip(benchmark::State& state) {
  city();
  loadCity();
  auto line = data::LineManager().getLine(100, 0);
  city().server.reply("/buses", fiftyBuses(line));
  const std::string url = city().server.url("/buses");
  for (auto _ : state) benchmark::DoNotOptimize(data::BusMonitor::getBusList(url, line, "bench"));
}
BENCHMARK(BM_BusListRoundTrip)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
