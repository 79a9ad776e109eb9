// Benchmarks of station-mode trip planning: the transfer search between two
// stops on a made-up city of 90,000 stop rows with hub stations and on the
// real Staten Island network, each over many stop pairs, against the literal
// SQL and folds on the same pairs in the same run; and the stop-name
// suggestions per keystroke. (The stop index is built by the store in the
// stop-table update: bench_data's update benchmark covers it.) Each benchmark runs once and reports its figures as
// counters (milliseconds).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "StubServer.h"
#include "TransferCity.h"
#include "TransferOracle.h"
#include "data/CityManager.h"
#include "data/ConstData.h"
#include "platform/core/AppFolders.h"
#include "platform/core/Console.h"
#include "platform/sql/Statement.h"
#include "trip/planner/TransferManager.h"

namespace fs = std::filesystem;
using data::CityManager;
using Clock = std::chrono::steady_clock;

namespace {

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// This thread's processor time in ms: unlike the wall clock it leaves out
// the time other processes of a busy machine take.
double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A temporary app home whose query service offers one stop table.
struct Home {
  explicit Home(std::string reply) : stops(std::move(reply)) {
    home = fs::temp_directory_path() / ("busrider-transfer-bench-" + std::to_string(std::random_device{}()));
    platform::AppFolders::setHome(home);
    data::ConstData::reset();
    CityManager::resetInstance();
    server.reply("/tolmschedule/PhoneQueryAction!getZDXX.shtml", stops);
    data::ConstData::setQueryUrl(server.url("/tolmschedule/PhoneQueryAction"));
  }
  ~Home() {
    CityManager::resetInstance();
    std::error_code ec;
    fs::remove_all(home, ec);
  }
  // Stores the table as a new version of it, as a launch that finds one does.
  bool update() {
    server.reply("/tolmschedule/PhoneQueryAction!getVersion.shtml",
                 R"({"versionNumber":")" + std::to_string(++version) + R"("})");
    return CityManager::getInstance()->updateCityServer(false);
  }
  platform::sql::Connection& db() { return *CityManager::getInstance()->getDBHelper()->getDB(); }

  fs::path home;
  std::string stops;
  StubServer server;
  platform::ConsoleCapture quiet;
  int version = 0;
};

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The shared data folder beside the repository (BUSRIDER_DATA_DIR overrides it).
fs::path sharedData() {
  if (const char* dir = std::getenv("BUSRIDER_DATA_DIR")) return dir;
  return fs::path(BUSRIDER_SOURCE_DIR) / "data" / "staten-island";
}

// Stop names by number of rows, busiest first.
std::vector<std::string> namesByUse(platform::sql::Connection& db) {
  std::vector<std::string> names;
  auto st = db.prepare("SELECT zdname FROM ZD_XX GROUP BY zdname ORDER BY count(*) DESC, zdname");
  while (st.step()) names.push_back(st.text(0));
  return names;
}

// Pairs between the busiest stops, and between stops picked at random.
std::vector<std::pair<std::string, std::string>> stopPairs(const std::vector<std::string>& names, size_t busiest,
                                                           size_t random) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (size_t i = 0; i < busiest; ++i)
    for (size_t j = 0; j < busiest; ++j)
      if (i != j) pairs.emplace_back(names[i], names[j]);
  std::mt19937 rng(7);
  for (size_t i = 0; i < random; ++i) {
    // Half of them from or to a hub.
    const auto& a = names[i % 2 ? rng() % names.size() : rng() % std::min<size_t>(names.size(), 60)];
    pairs.emplace_back(a, names[rng() % names.size()]);
  }
  return pairs;
}

// Times the search over every pair, and the literal SQL over every
// `literalEvery`-th pair (and the search again on those, for the ratio).
void searchPairs(benchmark::State& state, Home& city, size_t busiest, size_t random, size_t literalEvery) {
  if (!city.update()) {
    state.SkipWithError("the city did not load");
    return;
  }
  const auto names = namesByUse(city.db());
  const auto pairs = stopPairs(names, busiest, random);
  trip::TransferManager manager;
  TransferOracle oracle(city.db());
  std::vector<double> ours, oursCpu, literal, oursOnLiteral;
  size_t plans = 0, mostPlans = 0;
  for (auto _ : state) {
    for (const auto& [s, e] : pairs) {
      const auto start = Clock::now();
      const double cpu = cpuMs();
      const auto found = manager.searchTransfer(s, e);
      oursCpu.push_back(cpuMs() - cpu);
      ours.push_back(msSince(start));
      plans += found.size();
      mostPlans = std::max(mostPlans, found.size());
    }
    for (size_t i = 0; i < pairs.size(); i += literalEvery) {
      double cpu = cpuMs();
      const auto expected = oracle.searchTransfer(pairs[i].first, pairs[i].second);
      literal.push_back(cpuMs() - cpu);
      cpu = cpuMs();
      const auto found = manager.searchTransfer(pairs[i].first, pairs[i].second);
      oursOnLiteral.push_back(cpuMs() - cpu);
      if (found != expected) state.SkipWithError("the search differs from the literal SQL");
    }
  }
  state.counters["pairs"] = static_cast<double>(pairs.size());
  state.counters["plans_per_search"] = static_cast<double>(plans) / static_cast<double>(pairs.size());
  state.counters["most_plans"] = static_cast<double>(mostPlans);
  state.counters["median_ms"] = median(ours);
  state.counters["worst_ms"] = *std::max_element(ours.begin(), ours.end());
  state.counters["median_cpu_ms"] = median(oursCpu);
  state.counters["worst_cpu_ms"] = *std::max_element(oursCpu.begin(), oursCpu.end());
  state.counters["literal_pairs"] = static_cast<double>(literal.size());
  state.counters["literal_median_ms"] = median(literal);
  state.counters["literal_worst_ms"] = *std::max_element(literal.begin(), literal.end());
  double literalTotal = 0, oursTotal = 0, slowestRatio = 1e300;
  for (size_t i = 0; i < literal.size(); ++i) {
    literalTotal += literal[i];
    oursTotal += oursOnLiteral[i];
    slowestRatio = std::min(slowestRatio, literal[i] / std::max(oursOnLiteral[i], 1e-6));
  }
  // Processor time, literal SQL over the search, on the same pairs.
  state.counters["speedup_total"] = literalTotal / std::max(oursTotal, 1e-6);
  state.counters["speedup_median"] = median(literal) / std::max(median(oursOnLiteral), 1e-6);
  state.counters["speedup_least"] = slowestRatio;
}

void BM_TransferSearchHubCity(benchmark::State& state) {
  Home city(TransferCity::stopTable().dump());
  searchPairs(state, city, 20, 600, 25);
}
BENCHMARK(BM_TransferSearchHubCity)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TransferSearchStatenIsland(benchmark::State& state) {
  Home city(readFile(sharedData() / "staten-island-stops.json"));
  searchPairs(state, city, 25, 600, 10);
}
BENCHMARK(BM_TransferSearchStatenIsland)->Iterations(1)->Unit(benchmark::kMillisecond);

// The suggestions of the station-mode search bar, one query per keystroke as
// the rider types stop names letter by letter.
void BM_StationNameKeystroke(benchmark::State& state) {
  Home city(TransferCity::stopTable().dump());
  if (!city.update()) {
    state.SkipWithError("the city did not load");
    return;
  }
  trip::TransferManager manager;
  std::vector<std::string> typed;
  for (const std::string& name : {TransferCity::gridName(12, 34), TransferCity::hubName(17), TransferCity::megaName(3),
                                  std::string("grid 8-"), std::string("zzz")}) {
    // Every prefix that ends on a whole character.
    for (size_t i = 1; i <= name.size(); ++i)
      if (i == name.size() || (static_cast<unsigned char>(name[i]) & 0xC0) != 0x80) typed.push_back(name.substr(0, i));
  }
  std::vector<double> keys, keysCpu;
  size_t rows = 0;
  for (auto _ : state) {
    for (int round = 0; round < 20; ++round) {
      for (const auto& text : typed) {
        const auto start = Clock::now();
        const double cpu = cpuMs();
        rows += manager.findStationNames(text).size();
        keysCpu.push_back(cpuMs() - cpu);
        keys.push_back(msSince(start));
      }
    }
  }
  state.counters["median_cpu_ms"] = median(keysCpu);
  state.counters["worst_cpu_ms"] = *std::max_element(keysCpu.begin(), keysCpu.end());
  state.counters["names"] = static_cast<double>(manager.findStationNames("").size());
  state.counters["keys"] = static_cast<double>(keys.size());
  state.counters["median_ms"] = median(keys);
  state.counters["worst_ms"] = *std::max_element(keys.begin(), keys.end());
  state.counters["rows_per_key"] = static_cast<double>(rows) / static_cast<double>(keys.size());
}
BENCHMARK(BM_StationNameKeystroke)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
