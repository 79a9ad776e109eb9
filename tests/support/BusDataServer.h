#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Fault.h"
#include "Server.h"
#include "platform/core/Clock.h"

namespace testsupport {

// The local bus-data server, run inside the test process on free ports of
// 127.0.0.1: the city directory ("/sendData"), the city's query service, its
// real-time service and the app-store lookup, fed from the shared Staten Island
// data (or other files in the same formats) with the time of day frozen, so
// that bus positions are the same on every run.
//
// Start one per test (the constructor starts it and fails the test when it
// cannot); the destructor stops it and wakes any reply held back by a delay
// fault. Accessors give the addresses the app builds from a directory entry:
//
//   BusDataServer server;                        // 08:00:00, shared data
//   Config::instance().set("BUSRIDER_DIRECTORY_URL1", server.directoryUrl());
//   ConstData::setQueryUrl(server.queryUrl());   // ".../tolmschedule/PhoneQueryAction"
//   server.setFault(busdata::Server::kStopsPath, BusDataServer::Fault::TruncatedJson);
//   server.setRefused(BusDataServer::Service::RealTime);
//   EXPECT_EQ(server.count(busdata::Server::kVersionPath), 1);
//
// The directory entry advertises "IP" 127.0.0.1 with the query port as
// "BS_Port" and the real-time port as "Socket_Port", and the city code of
// `Options::cityCode` (by default the configured home city,
// BUSRIDER_HOME_CITY_CODE, else 36085). Paths for faults are the exact request
// paths: busdata::Server::kDirectoryPath, kVersionPath, kStopsPath, kMenuPath,
// kBusesPath ("/"), kDepartPath, kArrivalPath, kLookupPath, or an image path
// such as "/images/ad_init.png". Thread-safe like busdata::Server.
class BusDataServer {
 public:
  using Fault = busdata::Fault;
  using Service = busdata::Service;

  struct Options {
    std::filesystem::path stopsFile;     // empty: the shared staten-island-stops.json
    std::filesystem::path scheduleFile;  // empty: the shared staten-island-schedule.json
    std::string timeOfDay = "08:00:00";  // frozen simulated time, "HH:MM[:SS]"
    int64_t cityCode = 0;                // 0: the configured home-city code
    std::string cityName = "Staten Island";
    std::string dataVersion = "1";
    std::string adVersion = "1";
    std::string appVersion = "1.0.0";
    std::string trackViewUrl;  // store page of the lookup; empty: a page of the server
    // How long a Delay fault holds its reply: past the app's 10-second
    // time-outs by default; tests of a short client time-out set less.
    platform::Seconds faultDelay{12.0};
  };

  BusDataServer();
  explicit BusDataServer(Options options);
  ~BusDataServer();
  BusDataServer(const BusDataServer&) = delete;
  BusDataServer& operator=(const BusDataServer&) = delete;

  bool running() const { return server_ != nullptr; }

  // "http://127.0.0.1:<port>/sendData"
  std::string directoryUrl() const;
  // "http://127.0.0.1:<port>/tolmschedule/PhoneQueryAction"
  std::string queryUrl() const;
  // "http://127.0.0.1:<query port>"
  std::string queryBase() const;
  // "http://127.0.0.1:<real-time port>"
  std::string realtimeBase() const;
  // "http://127.0.0.1:<store port>"
  std::string storeBase() const;
  // "http://127.0.0.1:<store port>/cn/lookup?id=<appId>"
  std::string storeLookupUrl(const std::string& appId) const;
  int directoryPort() const;
  int queryPort() const;
  int realtimePort() const;
  int storePort() const;
  int64_t cityCode() const;

  // Faults per exact path; Fault::None clears one path.
  void setFault(const std::string& path, Fault fault);
  void clearFaults();
  void setFaultDelay(platform::Seconds delay);
  // Stops (true) or resumes (false) listening on a service's port: a refused
  // connection for the client meanwhile.
  void setRefused(Service service, bool refused = true);
  // Frozen simulated time of day, "HH:MM[:SS]".
  void setTimeOfDay(const std::string& hhmmss);

  // What arrived, oldest first.
  std::vector<busdata::RequestRecord> requests() const;
  // The same as printable lines: "<service> <METHOD> <path[?query]> <body>".
  std::vector<std::string> requestLines() const;
  // Number of requests to one exact path.
  int count(const std::string& path) const;
  void clearRequests();

  // The server itself, for anything not covered above.
  busdata::Server& server() { return *server_; }
  const busdata::Server& server() const { return *server_; }

 private:
  std::unique_ptr<busdata::Server> server_;
};

}  // namespace testsupport
