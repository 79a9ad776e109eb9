#pragma once

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "AppTest.h"
#include "BusDataServer.h"
#include "LargeCity.h"
#include "RealShapedCity.h"
#include "data/CityManager.h"
#include "data/ConstData.h"
#include "platform/core/AppFolders.h"
#include "platform/sql/Statement.h"

// A city for the benchmarks, served by the local bus-data server over
// loopback, with a temporary app home of its own whose database holds the
// city once `use()` has run: Staten Island itself (`kIsland`, 4,585 stop
// rows, 1,382 distinct stop names, 113 line directions) or the large city
// (`kLargeCity`, testsupport::LargeCity: about 86,500 stop rows, 38,000
// distinct stop names and 2,700 line directions, the busiest stop on 40 line
// directions), as large as a large real city and with as many names.
//
// Several cities may live side by side; `use()` makes one the app's current
// home and query service (the city manager is made anew on its database).
class BenchCity {
 public:
  // The benchmarks' arguments: the island, and the large city (its
  // thousands of stop rows).
  static constexpr int kIsland = 1;
  static constexpr int kLargeCity = 86;

  explicit BenchCity(int city)
      : dir_(testsupport::makeTempDir("busrider-bench-")),
        files_(city == kLargeCity ? testsupport::LargeCity::write(dir_ / "data")
                                  : testsupport::RealShapedCity::write(dir_ / "data", 1)),
        server_(serverOptions(files_)) {
    std::filesystem::create_directories(dir_ / "home");
  }
  ~BenchCity() {
    data::CityManager::resetInstance();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  BenchCity(const BenchCity&) = delete;
  BenchCity& operator=(const BenchCity&) = delete;

  // Makes this city the current one; stores its stop table on first use.
  bool use() {
    if (current_ != this) {
      data::CityManager::resetInstance();
      platform::AppFolders::setHome(home());
      data::ConstData::reset();
      data::ConstData::setQueryUrl(server_.queryUrl());
      current_ = this;
    }
    if (!loaded_) loaded_ = data::CityManager::getInstance()->updateCityServer(true);
    return loaded_;
  }
  // Forgets the stored version, so that the next update replaces the stop
  // table as a launch does when the server has a newer one.
  void forgetVersion() { data::CityManager::getInstance()->getDBHelper()->getDB()->exec("DELETE FROM ZD_Ver"); }

  std::filesystem::path home() const { return dir_ / "home"; }
  std::string queryUrl() const { return server_.queryUrl(); }
  size_t rows() const { return files_.rows; }
  testsupport::BusDataServer& server() { return server_; }

  // What a rider types, one keystroke after another, in the station search:
  // a street name letter by letter, mixed case, LIKE's wildcards alone and
  // with a letter after them (the costliest keys: "_S" finds most names, "A%"
  // nearly all), a quote and a text that matches nothing; then texts few
  // riders type but any may, which cost the most to match when read letter
  // by letter: many runs between "%" signs, runs of "_" alone between them,
  // and texts longer than any name.
  static const std::vector<std::string>& stationKeystrokes() {
    static const std::vector<std::string> typed = {"R",
                                                   "RI",
                                                   "RIC",
                                                   "RICH",
                                                   "RICHM",
                                                   "RICHMOND",
                                                   "RICHMOND ",
                                                   "RICHMOND A",
                                                   "RICHMOND AV",
                                                   "RICHMOND AV/",
                                                   "richmond av/fo",
                                                   "F",
                                                   "Fo",
                                                   "For",
                                                   "FOREST",
                                                   "/",
                                                   "%",
                                                   "_",
                                                   "_S",
                                                   "_ST",
                                                   "A",
                                                   "A%",
                                                   "A%E",
                                                   "'",
                                                   "S'",
                                                   "Q",
                                                   "QQ",
                                                   "A%A%A%A%A%A%A%A%A%A",
                                                   "E%E%E%E%",
                                                   "S%A%",
                                                   "_%_%_%_%_%_%_%_%_%_%_%_%_%_%_%A",
                                                   "A%_%_%_%_%_%_%_%_%_%_%_%_%_%_%_",
                                                   std::string(70, 'A'),
                                                   [] {
                                                     std::string t;
                                                     for (int i = 0; i < 300; ++i) t += "A%";
                                                     return t;
                                                   }()};
    return typed;
  }
  // The same in the line search (names such as "S40", "SIM33C", "B44").
  static const std::vector<std::string>& lineKeystrokes() {
    static const std::vector<std::string> typed = {"S", "S4", "S40", "S7", "S79", "SIM", "SIM3", "SIM33",
                                                   "b", "B4", "b44", "X1", "%",   "_",   "'",    "Z"};
    return typed;
  }

  // Where the shared data lies when the environment does not say: beside
  // the sources the benchmark was built from. Call first thing in main.
  static void findSharedData() { setenv("BUSRIDER_SOURCE_DIR", BUSRIDER_SOURCE_DIR_DEFAULT, /*overwrite=*/0); }

  // The city `city` (`kIsland` or `kLargeCity`), made on first use and kept for the run.
  static BenchCity& get(int city) {
    static std::map<int, std::unique_ptr<BenchCity>> cities;
    auto& c = cities[city];
    if (!c) c = std::make_unique<BenchCity>(city);
    return *c;
  }

 private:
  static testsupport::BusDataServer::Options serverOptions(const testsupport::RealShapedCity& files) {
    testsupport::BusDataServer::Options o;
    o.stopsFile = files.stopsFile;
    o.scheduleFile = files.scheduleFile;
    return o;
  }
  inline static BenchCity* current_ = nullptr;

  std::filesystem::path dir_;
  testsupport::RealShapedCity files_;
  testsupport::BusDataServer server_;
  bool loaded_ = false;
};
