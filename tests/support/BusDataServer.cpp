#include "BusDataServer.h"

#include <gtest/gtest.h>

#include "AppTest.h"
#include "platform/core/Config.h"

namespace testsupport {

BusDataServer::BusDataServer() : BusDataServer(Options{}) {}

BusDataServer::BusDataServer(Options options) {
  busdata::ServerOptions o;
  // An empty path means the shared Staten Island file; any given path is used as it stands,
  // without checking that it exists.
  o.stopsFile = options.stopsFile.empty() ? sharedDataDir() / "staten-island-stops.json" : options.stopsFile;
  o.scheduleFile =
      options.scheduleFile.empty() ? sharedDataDir() / "staten-island-schedule.json" : options.scheduleFile;
  o.bindHost = "127.0.0.1";
  o.advertisedHost = "127.0.0.1";
  o.directoryHosts = {"127.0.0.1"};
  // Every port is set to 0; the port accessors read the ports back from the started server rather
  // than from these options.
  o.directoryPort = o.queryPort = o.realtimePort = o.storePort = 0;
  // A nonzero Options::cityCode wins; otherwise BUSRIDER_HOME_CITY_CODE is read, and when it is
  // unset the ServerOptions default already in o.cityCode is kept.
  o.cityCode = options.cityCode != 0 ? options.cityCode
                                     : platform::Config::instance().getInteger("BUSRIDER_HOME_CITY_CODE", o.cityCode);
  o.cityName = options.cityName;
  o.dataVersion = options.dataVersion;
  o.adVersion = options.adVersion;
  o.appVersion = options.appVersion;
  o.trackViewUrl = options.trackViewUrl;
  o.faultDelay = options.faultDelay;
  o.timeOfDay = busdata::parseTimeOfDay(options.timeOfDay);
  o.freezeTime = true;
  o.logToStdout = false;
  o.threadsPerPort = 4;
  // A bad time is reported only after all options are filled, and the constructor then returns
  // with server_ null, so the test fails but the object is still usable and running() is false.
  if (!o.timeOfDay) {
    ADD_FAILURE() << "BusDataServer: bad time of day " << options.timeOfDay;
    return;
  }
  // Exceptions from building or starting the server become test failures instead of escaping the
  // constructor, so a test object never half-constructs.
  try {
    auto server = std::make_unique<busdata::Server>(o);
    std::string error;
    if (!server->start(&error)) {
      ADD_FAILURE() << "BusDataServer: " << error;
      return;
    }
    // server_ is set only after start succeeds; on any failure the local unique_ptr destroys the
    // unstarted server, and the destructor has nothing to stop.
    server_ = std::move(server);
  } catch (const std::exception& e) {
    ADD_FAILURE() << "BusDataServer: " << e.what();
  }
}

BusDataServer::~BusDataServer() {
  if (server_) server_->stop();
}

// Index 0 is the first entry of directoryHosts, the only one configured above.
std::string BusDataServer::directoryUrl() const { return server_ ? server_->directoryUrl(0) : std::string(); }
std::string BusDataServer::queryUrl() const { return server_ ? server_->queryUrl() : std::string(); }
std::string BusDataServer::queryBase() const { return server_ ? server_->queryBase() : std::string(); }
std::string BusDataServer::realtimeBase() const { return server_ ? server_->realtimeBase() : std::string(); }
std::string BusDataServer::storeBase() const { return server_ ? server_->storeBase() : std::string(); }
std::string BusDataServer::storeLookupUrl(const std::string& appId) const {
  return server_ ? server_->storeLookupUrl(appId) : std::string();
}
int BusDataServer::directoryPort() const { return server_ ? server_->directoryPort() : 0; }
int BusDataServer::queryPort() const { return server_ ? server_->queryPort() : 0; }
int BusDataServer::realtimePort() const { return server_ ? server_->realtimePort() : 0; }
int BusDataServer::storePort() const { return server_ ? server_->storePort() : 0; }
// Reports the code the server was built with, which is the value resolved in the constructor, not
// Options::cityCode itself.
int64_t BusDataServer::cityCode() const { return server_ ? server_->options().cityCode : 0; }

void BusDataServer::setFault(const std::string& path, Fault fault) {
  if (server_) server_->setFault(path, fault);
}
void BusDataServer::clearFaults() {
  if (server_) server_->clearFaults();
}
void BusDataServer::setFaultDelay(platform::Seconds delay) {
  if (server_) server_->setFaultDelay(delay);
}
void BusDataServer::setRefused(Service service, bool refused) {
  std::string error;
  // A refused or resumed port that the server cannot switch fails the test with the server's
  // message; with no server nothing happens and nothing fails.
  if (server_ && !server_->setRefused(service, refused, &error)) ADD_FAILURE() << "BusDataServer: " << error;
}
void BusDataServer::setTimeOfDay(const std::string& hhmmss) {
  const auto t = busdata::parseTimeOfDay(hhmmss);
  // An unparsable time fails the test even when no server is running, and the server's clock is
  // left unchanged.
  if (!t) {
    ADD_FAILURE() << "BusDataServer: bad time of day " << hhmmss;
    return;
  }
  if (server_) server_->setTimeOfDay(*t, true);
}

std::vector<busdata::RequestRecord> BusDataServer::requests() const {
  return server_ ? server_->requests() : std::vector<busdata::RequestRecord>{};
}
std::vector<std::string> BusDataServer::requestLines() const {
  std::vector<std::string> out;
  // Takes one snapshot of the log and renders each record with its own line().
  for (const auto& r : requests()) out.push_back(r.line());
  return out;
}
int BusDataServer::count(const std::string& path) const {
  int n = 0;
  // Compares whole paths for equality, so with three requests to kStopsPath and one to kMenuPath,
  // count(kStopsPath) is 3.
  for (const auto& r : requests()) n += r.path == path ? 1 : 0;
  return n;
}
void BusDataServer::clearRequests() {
  if (server_) server_->clearRequests();
}

}  // namespace testsupport
