// The launch data path against the local bus-data server with every fault on
// every endpoint: a reply held past the time-out, zero bytes, cut in half, no
// JSON at all, bytes that are not UTF-8, the wrong shape, a directory without
// the home city, a transfer broken off, the service refusing connections.
// Each case starts from the same stored city and checks the endpoint's
// documented result, its console line, and that what the faulty endpoint
// would have written is still as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>

#include "BusDataServer.h"
#include "DataTest.h"
#include "data/BusMonitor.h"
#include "data/CityManager.h"
#include "data/LineManager.h"
#include "data/server/DBHandler.h"
#include "platform/core/AppFolders.h"
#include "platform/core/Config.h"
#include "platform/core/Utf8.h"
#include "platform/sql/Statement.h"

namespace fs = std::filesystem;
using busdata::Server;
using data::CityManager;
using data::ConstData;
using testsupport::BusDataServer;
using Fault = BusDataServer::Fault;
using Service = BusDataServer::Service;

namespace {

// How the faults reach an endpoint: a fault of its path, or its service
// refusing connections.
struct Injection {
  const char* name;
  std::optional<Fault> fault;  // absent: the service refuses
};
const Injection kInjections[] = {
    {"normal", Fault::None},
    {"delay", Fault::Delay},
    {"empty", Fault::EmptyBody},
    {"truncated", Fault::TruncatedJson},
    {"malformed", Fault::MalformedJson},
    {"utf8", Fault::InvalidUtf8},
    {"shape", Fault::WrongShape},
    {"nohome", Fault::NoHomeCity},
    {"broken", Fault::BrokenTransfer},
    {"refused", std::nullopt},
};

// Everything the launch path may write, as text for comparison.
std::string tableText(const std::string& sql) {
  auto st = CityManager::getInstance()->getDBHelper()->getDB()->prepare(sql);
  std::string out;
  while (st.step()) {
    for (int c = 0; c < st.columnCount(); ++c) out += st.text(c) + "|";
    out += "\n";
  }
  return out;
}
std::string directory() { return tableText("SELECT * FROM phone_switch_city"); }
std::string stopTable() {
  return tableText("SELECT count(*), total(zd), total(jd), total(wd), group_concat(zdname) FROM ZD_XX") +
         tableText("SELECT * FROM line_info");
}
std::string version() { return tableText("SELECT * FROM ZD_Ver"); }
std::string menu() {
  return tableText("SELECT * FROM interface_info") + tableText("SELECT page, showType, delay FROM advert_info");
}

// What one run of the launch path gave.
struct LaunchRun {
  bool updated = false;
  size_t buses = 0;
  std::optional<std::string> depart, arrival;
};

// The stored city every case starts from, made once by a launch against a
// server of stop-table version 1.
struct Stored {
  fs::path file;
  std::string directory, stops, version, menu;
  int64_t busyLine = 0, busySxx = 0;  // a line direction with buses at the server's hour
};

// One endpoint: its path and service, the operation name of its failure
// line, what kind of reply it reads, and what its result is after a fault.
struct Endpoint {
  const char* name;
  const char* path;
  Service service;
  const char* operation;  // "" when the request prints nothing on failure
  bool json;
  // The documented result of the run for `injection` ("normal" included).
  std::function<void(const LaunchRun&, const Injection&, const Stored&)> expect;
};

}  // namespace

class FaultMatrixTest : public testsupport::DataTest, public ::testing::WithParamInterface<const char*> {
 protected:
  static void SetUpTestSuite() {
    stored_ = new Stored;
    const fs::path home = testsupport::makeTempDir("busrider-fault-matrix-");
    platform::AppFolders::setHome(home);
    ConstData::reset();
    CityManager::resetInstance();
    platform::ConsoleCapture quiet;
    {
      BusDataServer seed;
      launch(seed);
      data::LineManager lines;
      for (const auto& l : lines.queryLines(std::nullopt)) {
        if (!data::BusMonitor::getBusList(seed.realtimeBase(), lines.getLine(*l.lineCode, *l.sxx), "x").empty()) {
          stored_->busyLine = *l.lineCode;
          stored_->busySxx = *l.sxx;
          break;
        }
      }
      stored_->directory = directory();
      stored_->stops = stopTable();
      stored_->version = version();
      stored_->menu = menu();
    }
    CityManager::resetInstance();
    stored_->file = home / "stored.sqlite3";
    fs::copy_file(data::DBHelper::getDBPath(), stored_->file);
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    fs::remove_all(stored_->file.parent_path(), ec);
    delete stored_;
  }
  void SetUp() override {
    DataTest::SetUp();
    // Short time-outs, so that a held-back reply costs a second, not ten.
    platform::Config::instance().set(data::DBHandler::kShortTimeoutKey, "1");
    platform::Config::instance().set(data::DBHandler::kLongTimeoutKey, "1");
    fs::create_directories(fs::path(data::DBHelper::getDBPath()).parent_path());
    fs::copy_file(stored_->file, data::DBHelper::getDBPath());
  }

  // Directory, city addresses, stop-table update, menu, then the real-time
  // requests of one line: the launch data path and a first look at a line.
  static LaunchRun launch(BusDataServer& server) {
    auto& config = platform::Config::instance();
    config.set(CityManager::kDirectoryUrl1Key, server.directoryUrl());
    config.set(CityManager::kDirectoryUrl2Key, "http://127.0.0.1:1/sendData");
    auto cm = CityManager::getInstance();
    cm->loadCityList();
    // The stored city's host is this server, whatever the directory said.
    ConstData::setQueryUrl(server.queryUrl());
    ConstData::setQueryServerBase(server.queryBase());
    ConstData::setGoServerBase(server.realtimeBase());
    LaunchRun run;
    run.updated = cm->updateCityServer(false);
    cm->loadInterface(false);
    auto line = data::LineManager().getLine(stored_ ? stored_->busyLine : 100, stored_ ? stored_->busySxx : 0);
    run.buses = data::BusMonitor::getBusList(ConstData::goServerBase(), line, "fault-matrix").size();
    run.depart = data::DBHandler().getDepartTime(ConstData::goServerBase() + Server::kDepartPath, line);
    run.arrival = data::BusMonitor::getSumComeTime_lineCode_sxx_staId(ConstData::goServerBase() + Server::kArrivalPath,
                                                                      100, 0, 5);
    return run;
  }

  static Stored* stored_;
};

Stored* FaultMatrixTest::stored_ = nullptr;

namespace {

bool is(const Injection& i, const char* name) { return std::string(i.name) == name; }
// Faults after which no body came at all.
bool noBody(const Injection& i) { return is(i, "delay") || is(i, "broken") || is(i, "refused"); }

// A text reply is returned as it came when it is UTF-8: a cut one may end
// inside a character, and then there is none.
void expectText(const std::optional<std::string>& text, const Injection& i) {
  if (noBody(i) || is(i, "empty") || is(i, "utf8")) {
    EXPECT_FALSE(text.has_value());
  } else if (is(i, "truncated")) {
    if (text) {
      EXPECT_TRUE(platform::Utf8::isValid(*text) && !text->empty());
    }
  } else {
    EXPECT_TRUE(text.has_value() && !text->empty());
  }
}

// The endpoints with their documented results. A text reply (departure
// times, arrival text) is returned as it came, so a cut or odd text stays a
// text; only bytes that are not UTF-8 or no body at all give none.
const Endpoint kEndpoints[] = {
    {"directory", Server::kDirectoryPath, Service::Directory, "getCityList", true,
     [](const LaunchRun& run, const Injection& i, const Stored& s) {
       // A directory without the home city (any fault) keeps the stored one.
       if (is(i, "normal")) {
         EXPECT_NE(directory(), s.directory) << "replaced by the server's";
       } else {
         EXPECT_EQ(directory(), s.directory);
       }
       EXPECT_TRUE(run.updated);
     }},
    {"version", Server::kVersionPath, Service::Query, "getVersion", true,
     [](const LaunchRun& run, const Injection& i, const Stored& s) {
       if (is(i, "refused")) {  // the whole query service: no download either
         EXPECT_FALSE(run.updated);
         EXPECT_EQ(version(), s.version);
       } else {
         // No version (0) never matches: the table is fetched and stored with it.
         EXPECT_TRUE(run.updated);
         EXPECT_EQ(version(), is(i, "normal") || is(i, "nohome") ? "2|\n" : "0|\n");
       }
       EXPECT_EQ(stopTable(), s.stops);
     }},
    {"stops", Server::kStopsPath, Service::Query, "getResult", true,
     [](const LaunchRun& run, const Injection& i, const Stored& s) {
       const bool good = is(i, "normal") || is(i, "nohome");
       EXPECT_EQ(run.updated, good);
       EXPECT_EQ(version(), good ? "2|\n" : s.version) << "a failed download keeps the old version";
       EXPECT_EQ(stopTable(), s.stops);
     }},
    {"menu", Server::kMenuPath, Service::Query, "getInterface", true,
     [](const LaunchRun&, const Injection& i, const Stored& s) {
       if (is(i, "normal") || is(i, "nohome")) {
         EXPECT_NE(menu(), s.menu) << "the server's menu, its own addresses";
       } else {
         EXPECT_EQ(menu(), s.menu);
       }
     }},
    {"buses", Server::kBusesPath, Service::RealTime, "", true,
     [](const LaunchRun& run, const Injection& i, const Stored&) {
       if (is(i, "normal") || is(i, "nohome")) {
         EXPECT_GT(run.buses, 0u);
       } else {
         EXPECT_EQ(run.buses, 0u);
       }
     }},
    {"depart", Server::kDepartPath, Service::RealTime, "getDepartTime", false,
     [](const LaunchRun& run, const Injection& i, const Stored&) { expectText(run.depart, i); }},
    {"arrival", Server::kArrivalPath, Service::RealTime, "getSumComeTime", false,
     [](const LaunchRun& run, const Injection& i, const Stored&) { expectText(run.arrival, i); }},
};

// The console line the endpoint's failure prints, "" for none.
std::string expectedLine(const Endpoint& e, const Injection& i) {
  if (noBody(i)) return *e.operation ? std::string(e.operation) + " http request failed!" : "";
  if (is(i, "truncated") || is(i, "malformed") || is(i, "utf8")) {
    if (e.json) return "Error: json.exception.parse_error";
    if (is(i, "utf8") && std::string(e.name) == "arrival") return "getSumComeTime data serialization failed!";
    return "";
  }
  if (is(i, "shape") && std::string(e.name) == "version") return "站点版本返回为空！";
  return "";
}

}  // namespace

TEST_P(FaultMatrixTest, EveryFaultGivesTheDocumentedResultAndKeepsTheStoredData) {
  const Endpoint* endpoint = nullptr;
  for (const auto& e : kEndpoints)
    if (std::string(e.name) == GetParam()) endpoint = &e;
  ASSERT_NE(endpoint, nullptr);
  const fs::path file = data::DBHelper::getDBPath();
  for (const auto& injection : kInjections) {
    SCOPED_TRACE(std::string(endpoint->name) + " / " + injection.name);
    CityManager::resetInstance();
    ConstData::reset();
    fs::copy_file(stored_->file, file, fs::copy_options::overwrite_existing);
    BusDataServer::Options options;
    options.dataVersion = "2";  // newer than the stored table: the stops are asked for
    options.adVersion = "2";
    options.faultDelay = platform::Seconds(3);
    BusDataServer server(options);
    if (injection.fault)
      server.setFault(endpoint->path, *injection.fault);
    else
      server.setRefused(endpoint->service);
    console_->clear();
    const LaunchRun run = launch(server);
    endpoint->expect(run, injection, *stored_);
    const std::string line = expectedLine(*endpoint, injection);
    if (!line.empty()) {
      EXPECT_TRUE(console_->contains(line)) << "expected the line: " << line;
    }
    // Nothing else fails: the only failure lines are the endpoint's own, those
    // of the other endpoints of a refusing service, and the second directory
    // host's (nobody listens there) after a first one without the city.
    std::set<std::string> allowed = {line};
    for (const auto& other : kEndpoints)
      if (!injection.fault && other.service == endpoint->service) allowed.insert(expectedLine(other, injection));
    if (endpoint->service == Service::Directory) allowed.insert("getCityList http request failed!");
    for (const auto& l : console_->lines()) {
      const bool failure =
          l.find("failed") != std::string::npos || l.rfind("Error: ", 0) == 0 || l == "站点版本返回为空！";
      if (failure) {
        EXPECT_TRUE(allowed.count(l)) << "an unexpected failure line: " << l;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Endpoints, FaultMatrixTest,
                         ::testing::Values("directory", "version", "stops", "menu", "buses", "depart", "arrival"),
                         [](const auto& endpoint) { return std::string(endpoint.param); });
