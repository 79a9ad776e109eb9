#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "BusSimulator.h"
#include "Fault.h"
#include "Images.h"
#include "TransitData.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace busdata {

// The services that the server stands in for, each on a port of its own.
enum class Service { Directory, Query, RealTime, Store };
const char* serviceName(Service s);

// How a server is set up. Port 0 means: pick a free port.
struct ServerOptions {
  std::filesystem::path stopsFile;     // stop-table reply, served as is
  std::filesystem::path scheduleFile;  // weekday timetable of every line direction
  // The address every service listens on, and the one the directory
  // advertises as the city's "IP" (they may differ behind a forwarder).
  std::string bindHost = "127.0.0.1";
  std::string advertisedHost = "127.0.0.1";
  // The directory answers on each of these hosts, on the same port.
  std::vector<std::string> directoryHosts = {"127.0.0.1", "127.0.0.2"};
  int directoryPort = 9999;
  int queryPort = 7080;
  int realtimePort = 7081;
  int storePort = 7082;
  int64_t cityCode = 36085;
  std::string cityName = "Staten Island";
  std::string dataVersion = "1";  // "versionNumber" of the stop table
  std::string adVersion = "1";    // "adVersion" of the menu reply
  std::string appVersion = "1.0.0";
  std::string trackViewUrl;  // store page; empty: a page of this server
  // Simulated time of day in seconds after midnight; absent: the local time.
  std::optional<double> timeOfDay;
  bool freezeTime = false;                         // keep the time of day still instead of letting it run
  std::chrono::duration<double> faultDelay{12.0};  // past the app's 10-second time-outs
  // The longest delay a fault may hold a reply (a day): a longer one would
  // overflow the wait's deadline and become no delay at all.
  static constexpr int64_t kMaxFaultDelayMs = 24LL * 3600 * 1000;
  bool logToStdout = false;
  std::filesystem::path logFile;  // appended to when set
  int threadsPerPort = 8;
};

// One request as it arrived.
struct RequestRecord {
  Service service = Service::Query;
  std::string method;
  std::string path;
  std::string query;  // text after "?" in the address, possibly empty
  std::string body;
  // "<service> <METHOD> <path[?query]> <body>", the body shown printable.
  std::string line() const;
};

// The local bus-data server: the city directory, one city's query service and
// real-time service, and the app-store lookup, each on a loopback port, fed from
// the stop table and timetable files, with live buses simulated at the time of
// day. Faults can be set per path for tests.
//
// Owned by whoever starts it (the busdata-server program, or a test); its
// public operations may be called from any thread. Requests are answered on
// cpp-httplib's worker threads, a few per port.
class Server {
 public:
  static constexpr const char* kDirectoryPath = "/sendData";
  static constexpr const char* kVersionPath = "/tolmschedule/PhoneQueryAction!getVersion.shtml";
  static constexpr const char* kStopsPath = "/tolmschedule/PhoneQueryAction!getZDXX.shtml";
  static constexpr const char* kMenuPath = "/VavaZerovi/docManage/DocManage!jsonModule.action";
  static constexpr const char* kBusesPath = "/";
  static constexpr const char* kDepartPath = "/GetRunBusTime";
  static constexpr const char* kArrivalPath = "/SumComeTime";
  static constexpr const char* kLookupPath = "/cn/lookup";
  static constexpr const char* kImagesPrefix = "/images/";

  // Loads the data files; throws std::runtime_error when they cannot be read.
  explicit Server(ServerOptions options);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Binds every port and starts answering. False, with the reason in `error`,
  // when a port cannot be bound (a directory host after the first only warns).
  bool start(std::string* error = nullptr);
  void stop();

  // Ports in use (valid after start).
  int directoryPort() const { return directoryPort_; }
  int queryPort() const { return queryPort_; }
  int realtimePort() const { return realtimePort_; }
  int storePort() const { return storePort_; }
  const ServerOptions& options() const { return options_; }
  const std::vector<std::string>& warnings() const { return warnings_; }

  // Addresses as the app builds them from a directory entry.
  std::string directoryUrl(size_t hostIndex = 0) const;  // http://host:port/sendData
  std::string queryUrl() const;                          // http://ip:port/tolmschedule/PhoneQueryAction
  std::string queryBase() const;                         // http://ip:port
  std::string realtimeBase() const;
  std::string storeBase() const;
  std::string storeLookupUrl(const std::string& appId) const;  // POST target of the version check

  // {"host", "directoryHosts", "directory", "query", "realtime", "store", ...}
  std::string portsJson() const;
  bool writePortsFile(const std::filesystem::path& file, std::string* error = nullptr) const;

  // Faults, per exact path (without the query part), e.g. kDirectoryPath.
  void setFault(const std::string& path, Fault fault);
  Fault fault(const std::string& path) const;
  void clearFaults();
  void setFaultDelay(std::chrono::duration<double> delay);
  // Refused connection: stops listening on the service's port(s) until
  // called again with false, which listens again on the same port(s).
  bool setRefused(Service service, bool refused, std::string* error = nullptr);

  // Simulated time of day in seconds after midnight.
  void setTimeOfDay(double seconds, bool frozen = true);
  // Moves the time of day on by `seconds` (past midnight it wraps), frozen
  // or running as it was: a front-end on a virtual clock keeps the buses in
  // step with its own time this way.
  void advanceTimeOfDay(double seconds);
  double timeOfDay() const;

  // Every request since start (or the last clear), oldest first; at most the
  // latest kMaxRecords are kept.
  static constexpr size_t kMaxRecords = 10000;
  std::vector<RequestRecord> requests() const;
  void clearRequests();

  // Replies as they are served without faults (also for tests).
  std::string directoryReply(bool withHomeCity = true) const;
  std::string versionReply() const;
  std::string menuReply() const;
  std::string busesReply(const std::string& body) const;
  std::optional<std::string> departReply(const std::string& body) const;
  std::string arrivalReply(const std::string& body) const;
  std::string lookupReply(const std::string& appId) const;

  const TransitData& data() const { return data_; }
  const BusSimulator& simulator() const { return simulator_; }
  const Images& images() const { return images_; }

 private:
  struct Listener;
  struct Reply {
    int status = 200;
    std::string body;
    std::string contentType;
    // A large body the server keeps for its whole life (the stop table),
    // served from where it lies instead of `body`.
    const std::string* kept = nullptr;
  };

  bool startListener(Listener& l, std::string* error);
  void stopListener(Listener& l);
  void handle(Service service, const httplib::Request& req, httplib::Response& res);
  std::optional<Reply> route(Service service, const std::string& method, const std::string& path,
                             const httplib::Request& req, bool noHomeCity) const;
  Reply control(Service self, const std::string& path, const std::string& body);
  void record(RequestRecord r);
  void waitFaultDelay();
  void wakeDelayed();

  ServerOptions options_;
  TransitData data_;
  BusSimulator simulator_;
  Images images_;
  std::vector<std::string> warnings_;

  int directoryPort_ = 0, queryPort_ = 0, realtimePort_ = 0, storePort_ = 0;

  std::mutex lifecycle_;  // start, stop and refusals; never held by request handlers
  std::vector<std::unique_ptr<Listener>> listeners_;
  bool started_ = false;

  mutable std::mutex mutex_;  // the fields below
  std::map<std::string, Fault> faults_;
  std::chrono::duration<double> faultDelay_;
  double timeBase_ = 0;
  bool timeFrozen_ = false;
  std::chrono::steady_clock::time_point timeSetAt_;
  std::deque<RequestRecord> records_;
  std::ofstream logFile_;
  uint64_t wakeEpoch_ = 0;
  bool stopping_ = false;  // guarded by mutex_
  std::condition_variable delayWake_;
};

// "HH:MM" or "HH:MM:SS" to seconds after midnight; absent when malformed.
std::optional<double> parseTimeOfDay(const std::string& text);

// "a=1&b=2" to its pairs; values percent-decoded, "+" kept as is.
std::map<std::string, std::string> parseForm(const std::string& body);

}  // namespace busdata
