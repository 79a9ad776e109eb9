// Benchmarks of the bus-data layer on cities served over loopback HTTP by the
// local bus-data server: Staten Island itself (argument 1, 4,585 stop rows)
// and the large city (argument 86, about 86,500 rows and 38,000 distinct stop
// names; bench/BenchCity.h).
//
//   build/bench/bench_data --benchmark_filter=Update
//
// The stop-table update is measured against its yardstick in the same run:
// the same rows inserted into a table of the stop table's columns without any
// index, with one prepared statement in one transaction.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "BenchCity.h"
#include "ChildProcess.h"
#include "StopTableSaxReader.h"
#include "data/BusMonitor.h"
#include "data/CityManager.h"
#include "data/ConstData.h"
#include "data/LineManager.h"
#include "data/StationManager.h"
#include "data/server/DBHandler.h"
#include "data/server/StopTableReader.h"
#include "platform/core/Console.h"
#include "platform/sql/Statement.h"
#include "platform/sql/Transaction.h"

using data::CityManager;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kIsland = BenchCity::kIsland;
constexpr int kLargeCity = BenchCity::kLargeCity;
constexpr const char* kPeakMemoryChild = "--update-peak-memory-child";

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

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

BenchCity* cityFor(benchmark::State& state) {
  auto& city = BenchCity::get(static_cast<int>(state.range(0)));
  if (!city.use()) {
    state.SkipWithError("the city did not load");
    return nullptr;
  }
  return &city;
}

// The yardstick: `rows` into an emptied index-free table of the stop table's
// columns, one prepared statement, one transaction. Only the insert is timed.
double bareInsertSeconds(const std::vector<data::ZDXX>& rows) {
  auto db = CityManager::getInstance()->getDBHelper()->getDB();
  db->exec(
      "CREATE TABLE IF NOT EXISTS bench_bare(line INTEGER, lineName TEXT, zd INTEGER, zdname TEXT, "
      "sxx INTEGER, jd REAL, wd REAL, zdjl REAL)");
  db->exec("DELETE FROM bench_bare");
  const auto start = Clock::now();
  platform::sql::Transaction tx(*db);
  auto st = db->prepare("INSERT INTO bench_bare (line,lineName, zd,zdname,sxx, jd,wd) VALUES (?, ?, ?, ?, ?, ?, ?)");
  for (const auto& z : rows) {
    st.bind(1, z.xl).bind(2, z.xlName).bind(3, z.zd).bind(4, z.zdname).bind(5, z.sxx).bind(6, z.jd).bind(7, z.wd);
    st.step();
    st.reset();
  }
  tx.commit();
  return seconds(Clock::now() - start);
}

// The full update of an unchanged city whose server has a newer stop table:
// version request, download, reading, replacing the stop table, the line
// table, the version, the stop-name list and where each line direction's
// rows lie. Each iteration
// also runs the bare insert of the same rows; the ratio of the two means is
// the figure to hold (iteration time is the update's).
void BM_UpdateVsBareInsert(benchmark::State& state) {
  auto* city = cityFor(state);
  if (!city) return;
  auto cm = CityManager::getInstance();
  const auto rows = data::DBHandler().getResult(city->queryUrl() + "!getZDXX.shtml");
  double update = 0, bare = 0;
  for (auto _ : state) {
    bare += bareInsertSeconds(rows);
    city->forgetVersion();
    const auto start = Clock::now();
    if (!cm->updateCityServer(false)) state.SkipWithError("update failed");
    const double s = seconds(Clock::now() - start);
    update += s;
    state.SetIterationTime(s);
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["rows"] = static_cast<double>(rows.size());
  state.counters["update_ms"] = update / n * 1e3;
  state.counters["bare_insert_ms"] = bare / n * 1e3;
  state.counters["x_bare_insert"] = update / bare;
}
BENCHMARK(BM_UpdateVsBareInsert)
    ->Arg(kIsland)
    ->Arg(kLargeCity)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// Opening the store of the stored city, as a launch does: the file opened
// and checked and the tables created where missing (the launch waits for
// this), and until every index of the stop table is read from it on the
// store's work thread (iteration time).
void BM_OpenStore(benchmark::State& state) {
  if (!cityFor(state)) return;
  double open = 0, indexes = 0;
  for (auto _ : state) {
    CityManager::resetInstance();
    const auto start = Clock::now();
    auto cm = CityManager::getInstance();
    const auto opened = Clock::now();
    benchmark::DoNotOptimize(cm->getDBHelper()->searchIndexes());
    const auto read = Clock::now();
    open += seconds(opened - start);
    indexes += seconds(read - start);
    state.SetIterationTime(seconds(read - start));
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["open_ms"] = open / n * 1e3;
  state.counters["with_indexes_ms"] = indexes / n * 1e3;
}
BENCHMARK(BM_OpenStore)->Arg(kIsland)->Arg(kLargeCity)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The memory one update takes in the app as it launches: a fresh process
// opens the stored city (the idle app), then replaces the stop table with the
// server's. Run in a child process of its own, so that no memory freed by
// earlier benchmarks hides the peak; reported in MB above the idle process.
void BM_UpdatePeakMemory(benchmark::State& state) {
  auto* city = cityFor(state);
  if (!city) return;
  double peakMb = 0;
  for (auto _ : state) {
    const std::string home = city->home().string(), url = city->queryUrl();
    char* argv[] = {const_cast<char*>("/proc/self/exe"), const_cast<char*>(kPeakMemoryChild),
                    const_cast<char*>(home.c_str()), const_cast<char*>(url.c_str()), nullptr};
    const auto text = bench::runChild(argv);
    long kb = -1;
    int ok = 0;
    if (!text || std::sscanf(text->c_str(), "%ld %d", &kb, &ok) != 2 || !ok) {
      state.SkipWithError("the measuring process failed");
      return;
    }
    peakMb = static_cast<double>(kb) / 1024.0;
  }
  state.counters["peak_MB_above_idle"] = peakMb;
  state.counters["rows"] = static_cast<double>(city->rows());
}
BENCHMARK(BM_UpdatePeakMemory)->Arg(kIsland)->Arg(kLargeCity)->Iterations(1)->Unit(benchmark::kMillisecond);

// The measuring process of BM_UpdatePeakMemory: prints "<kB above idle> <ok>".
int updatePeakMemoryChild(const char* home, const char* url) {
  platform::ConsoleCapture quiet;
  platform::AppFolders::setHome(home);
  data::ConstData::setQueryUrl(url);
  auto cm = CityManager::getInstance();
  cm->getDBHelper()->getDB()->exec("DELETE FROM ZD_Ver");
  // The idle app has read the indexes of its stored city.
  if (!cm->getDBHelper()->searchIndexes().stops) return 1;
  resetPeakMemory();
  const long idle = procStatus("VmHWM:");
  const bool ok = cm->updateCityServer(false);
  std::printf("%ld %d\n", procStatus("VmHWM:") - idle, ok ? 1 : 0);
  return ok ? 0 : 1;
}

// The request alone: the reply body over loopback from the local server.
void BM_StopTableRequest(benchmark::State& state) {
  auto* city = cityFor(state);
  if (!city) return;
  for (auto _ : state) benchmark::DoNotOptimize(data::DBHandler().getResultReply(city->queryUrl() + "!getZDXX.shtml"));
}
BENCHMARK(BM_StopTableRequest)->Arg(kIsland)->Arg(kLargeCity)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Request and reading of the stop table alone (the reply as records).
void BM_StopTableRequestAndRead(benchmark::State& state) {
  auto* city = cityFor(state);
  if (!city) return;
  for (auto _ : state) benchmark::DoNotOptimize(data::DBHandler().getResult(city->queryUrl() + "!getZDXX.shtml"));
}
BENCHMARK(BM_StopTableRequestAndRead)->Arg(kIsland)->Arg(kLargeCity)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Reading the stop-table reply alone, already in memory: the one-pass reader
// into a sink that keeps nothing, and the JSON library's event reader that it
// replaced (and is held to), into records.
void readStopTable(benchmark::State& state, bool reference) {
  auto* city = cityFor(state);
  if (!city) return;
  const auto body = data::DBHandler().getResultReply(city->queryUrl() + "!getZDXX.shtml");
  if (!body) {
    state.SkipWithError("no reply");
    return;
  }
  struct Count : data::StopTableReader::Sink {
    void stop(const data::StopRow& row) override { bytes += row.zdname.size(); }
    void restart() override {}
    size_t bytes = 0;
  } sink;
  for (auto _ : state) {
    if (reference) {
      benchmark::DoNotOptimize(data::StopTableSaxReader::read(*body));
    } else {
      benchmark::DoNotOptimize(data::StopTableReader::read(*body, sink));
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(body->size() * state.iterations()));
}
void BM_StopTableRead(benchmark::State& state) { readStopTable(state, false); }
void BM_StopTableReadReference(benchmark::State& state) { readStopTable(state, true); }
BENCHMARK(BM_StopTableRead)->Arg(kLargeCity)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StopTableReadReference)->Arg(kLargeCity)->Unit(benchmark::kMillisecond);

void BM_QueryLinesPrefix(benchmark::State& state) {
  if (!cityFor(state)) return;
  data::LineManager lines;
  const auto& typed = BenchCity::lineKeystrokes();
  size_t i = 0, found = 0;
  for (auto _ : state) found += lines.queryLines(typed[i++ % typed.size()]).size();
  benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_QueryLinesPrefix)->Arg(kLargeCity)->Unit(benchmark::kMicrosecond);

void BM_QueryAllLines(benchmark::State& state) {
  if (!cityFor(state)) return;
  data::LineManager lines;
  for (auto _ : state) benchmark::DoNotOptimize(lines.queryLines(std::nullopt));
}
BENCHMARK(BM_QueryAllLines)->Arg(kIsland)->Arg(kLargeCity)->Unit(benchmark::kMicrosecond);

void BM_QueryStations(benchmark::State& state) {
  if (!cityFor(state)) return;
  data::StationManager stations;
  const auto& typed = BenchCity::stationKeystrokes();
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(stations.queryStations(typed[i++ % typed.size()]));
}
BENCHMARK(BM_QueryStations)->Arg(kIsland)->Arg(kLargeCity)->Unit(benchmark::kMicrosecond);

void BM_GetLine(benchmark::State& state) {
  if (!cityFor(state)) return;
  data::LineManager lines;
  auto all = lines.queryLines(std::nullopt);
  size_t i = 0;
  for (auto _ : state) {
    const auto& l = all[i++ % all.size()];
    benchmark::DoNotOptimize(lines.getLine(*l.lineCode, *l.sxx));
  }
}
BENCHMARK(BM_GetLine)->Arg(kLargeCity)->Unit(benchmark::kMicrosecond);

void BM_GetStationLines(benchmark::State& state) {
  if (!cityFor(state)) return;
  data::StationManager stations;
  auto names = stations.queryStations("");
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(stations.getStationLines(names[i % names.size()]));
    i += 37;
  }
}
BENCHMARK(BM_GetStationLines)->Arg(kLargeCity)->Unit(benchmark::kMicrosecond);

// The lines through the busiest stop (the name with the most rows), against
// its yardstick in the same run: the query's own SQL on the stored tables
// (the distinct lines of the name through the name index, then each line's
// row of the line table). Iteration time is the manager's; the slowest call
// (the first, on pages the yardstick left) is reported too.
void BM_GetStationLinesBusiestStop(benchmark::State& state) {
  if (!cityFor(state)) return;
  auto db = CityManager::getInstance()->getDBHelper()->getDB();
  std::string busiest;
  {
    auto st = db->prepare("SELECT zdname FROM ZD_XX GROUP BY zdname ORDER BY count(*) DESC, zdname LIMIT 1");
    if (st.step()) busiest = st.text(0);
  }
  auto literal = [&] {
    size_t found = 0;
    auto outer = db->prepare("SELECT distinct line,lineName,sxx FROM ZD_XX WHERE zdName = ?");
    auto inner = db->prepare("SELECT beginStation,endStation FROM line_info WHERE lineCode = ? and sxx=?");
    outer.bind(1, busiest);
    while (outer.step()) {
      inner.reset();
      inner.bind(1, outer.int64(0)).bind(2, outer.int64(2));
      while (inner.step()) ++found;
    }
    return found;
  };
  // The yardstick first, on its own: each run reads pages the other would
  // push out of SQLite's page cache.
  double yardstick = 0;
  constexpr int kLiteralRuns = 50;
  for (int i = 0; i < kLiteralRuns; ++i) {
    const auto start = Clock::now();
    benchmark::DoNotOptimize(literal());
    yardstick += seconds(Clock::now() - start);
  }
  yardstick /= kLiteralRuns;
  data::StationManager stations;
  double ours = 0, worst = 0;
  size_t lines = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    lines = stations.getStationLines(busiest).size();
    const double s = seconds(Clock::now() - start);
    ours += s;
    worst = std::max(worst, s);
    state.SetIterationTime(s);
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["ms"] = ours / n * 1e3;
  state.counters["first_ms"] = worst * 1e3;
  state.counters["literal_sql_ms"] = yardstick * 1e3;
  state.counters["x_literal_sql"] = ours / n / yardstick;
}
BENCHMARK(BM_GetStationLinesBusiestStop)->Arg(kLargeCity)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// A reply of 50 buses on a line of the city.
std::string fiftyBuses(const data::LineBean& line) {
  nlohmann::json reply = nlohmann::json::array();
  const size_t stops = line.stations.size();
  for (int b = 0; b < 50; ++b) {
    const auto& s = line.stations[static_cast<size_t>(b) % (stops - 1)];
    std::ostringstream lat, lon;
    lat.precision(10);
    lon.precision(10);
    lat << *s.lat + 0.0001;
    lon << *s.lng;
    reply.push_back({{"passStation", static_cast<size_t>(b) % (stops - 1) + 1},
                     {"busCode", 1000 + b},
                     {"lat", lat.str()},
                     {"lon", lon.str()},
                     {"sxx", 0},
                     {"lineCode", *line.lineCode}});
  }
  return reply.dump();
}

void BM_BusListParseAndPlace(benchmark::State& state) {
  if (!cityFor(state)) return;
  auto line = data::LineManager().getLine(100, 0);
  const std::string body = fiftyBuses(line);
  for (auto _ : state) benchmark::DoNotOptimize(data::BusMonitor::placeBuses(body, line));
}
BENCHMARK(BM_BusListParseAndPlace)->Arg(kLargeCity)->Unit(benchmark::kMicrosecond);

// One poll of a line's live buses from the local server's simulation.
void BM_BusListRoundTrip(benchmark::State& state) {
  auto* city = cityFor(state);
  if (!city) return;
  auto line = data::LineManager().getLine(100, 0);
  const std::string url = city->server().realtimeBase();
  for (auto _ : state) benchmark::DoNotOptimize(data::BusMonitor::getBusList(url, line, "bench"));
}
BENCHMARK(BM_BusListRoundTrip)->Arg(kLargeCity)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  BenchCity::findSharedData();
  if (argc == 4 && std::strcmp(argv[1], kPeakMemoryChild) == 0)
    return bench::endChild(updatePeakMemoryChild(argv[2], argv[3]));
  platform::ConsoleCapture quiet;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
