// The managers against the local bus-data server over real HTTP, fed with the
// Staten Island network: directory, city, stop table, menu and adverts, and
// live buses placed on their lines.
#include <gtest/gtest.h>

#include <set>

#include "BusDataServer.h"
#include "DataTest.h"
#include "data/BusMonitor.h"
#include "data/CityManager.h"
#include "data/ConstData.h"
#include "data/LineManager.h"
#include "data/StationManager.h"
#include "platform/core/Config.h"
#include "platform/sql/Statement.h"

using data::BusMonitor;
using data::CityManager;
using data::ConstData;
using testsupport::BusDataServer;

// Each test starts its own local bus-data server and points the first directory host at it; the
// second host is a port where nobody listens, so directory lookups can only succeed through this
// server.
class LaunchPathTest : public testsupport::DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    server_ = std::make_unique<BusDataServer>();
    platform::Config::instance().set(CityManager::kDirectoryUrl1Key, server_->directoryUrl());
    // The second directory host: nobody listens there in tests.
    platform::Config::instance().set(CityManager::kDirectoryUrl2Key, "http://127.0.0.1:1/sendData");
  }
  void TearDown() override {
    DataTest::TearDown();
    server_.reset();
  }
  // Directory, resolution of the home city, addresses: what the launch does.
  data::SwitchCity resolve() {
    // The directory is loaded first, so that the lookup by the server's city code finds exactly
    // one entry.
    auto cm = CityManager::getInstance();
    cm->loadCityList();
    auto found = cm->querySwitchCityByCode(server_->cityCode());
    EXPECT_EQ(found.size(), 1u);
    // An empty default is returned when the city is missing, so that callers fail on its empty
    // fields rather than on found[0].
    if (found.empty()) return {};
    const auto& c = found[0];
    // The query URL and query base use serverPort, and the real-time base uses goServerPort; every
    // later request goes through these three addresses.
    ConstData::setQueryUrl("http://" + *c.ip + ":" + *c.serverPort + "/tolmschedule/PhoneQueryAction");
    ConstData::setQueryServerBase("http://" + *c.ip + ":" + *c.serverPort);
    ConstData::setGoServerBase("http://" + *c.ip + ":" + *c.goServerPort);
    return c;
  }
  int64_t count(const std::string& table) {
    // The table name is pasted into the SQL, so only fixed names are passed. count(*) always
    // yields one row, so a single step is enough.
    auto st = CityManager::getInstance()->getDBHelper()->getDB()->prepare("SELECT count(*) FROM " + table);
    st.step();
    return st.int64(0);
  }

  std::unique_ptr<BusDataServer> server_;
};

TEST_F(LaunchPathTest, TheWholeCityArrivesAndIsStored) {
  auto city = resolve();
  EXPECT_EQ(city.cityName, "Staten Island");
  auto cm = CityManager::getInstance();
  // The first update downloads the whole table: 4585 stop rows, 113 line directions and local
  // version 1.
  ASSERT_TRUE(cm->updateCityServer(false));
  EXPECT_EQ(count("ZD_XX"), 4585);
  EXPECT_EQ(count("line_info"), 113);
  EXPECT_EQ(cm->getLocalVersion(), 1);

  // Up to date: a second update asks only for the version.
  server_->clearRequests();
  ASSERT_TRUE(cm->updateCityServer(false));
  EXPECT_EQ(server_->count(busdata::Server::kVersionPath), 1);
  EXPECT_EQ(server_->count(busdata::Server::kStopsPath), 0);

  // loadInterface stores the menu and fills the advert map that is read just after.
  cm->loadInterface(false);
  EXPECT_FALSE(cm->getDBHelper()->readInterfaceData().empty());
  auto ads = ConstData::adMap();
  EXPECT_TRUE(ads.count("initPage"));
  EXPECT_TRUE(ads.count("mainPage"));
}

TEST_F(LaunchPathTest, EveryLiveBusLiesBetweenTheStopsItIsPlacedAt) {
  resolve();
  ASSERT_TRUE(CityManager::getInstance()->updateCityServer(false));
  data::LineManager lines;
  const std::string imei = BusMonitor::gen_uuid();
  int placed = 0;
  for (const auto& l : lines.queryLines(std::nullopt)) {
    auto line = lines.getLine(*l.lineCode, *l.sxx);
    ASSERT_FALSE(line.stations.empty());
    const auto n = static_cast<int64_t>(line.stations.size());
    // lastK starts below every k for direction 0 (0, with k ascending) and above every k for
    // direction 1 (n + 1, with k descending), so the first bus of a line always passes.
    int64_t lastK = *line.sxx == 0 ? 0 : n + 1;
    for (const auto& bus : BusMonitor::getBusList(ConstData::goServerBase(), line, imei)) {
      ++placed;
      EXPECT_EQ(bus.sxx, line.sxx);
      EXPECT_EQ(bus.lineId, line.lineCode);
      const int64_t k = *bus.leftStation;
      // Ordered from the departure terminus towards the end of the line.
      if (*line.sxx == 0) {
        EXPECT_GE(k, lastK);
      } else {
        EXPECT_LE(k, lastK);
      }
      lastK = k;
      ASSERT_GE(*bus.leftDistance, 0.0);
      ASSERT_LE(*bus.leftDistance, 1.0);
      // Maps the bus's leftStation to the index of the first of its two stops. With n = 10 and k =
      // 3: direction 0 gives 2 (stops 2 and 3), direction 1 gives 7 (stops 7 and 8).
      const size_t from = static_cast<size_t>(*line.sxx == 0 ? k - 1 : n - k);
      const auto& a = line.stations[from];
      const auto& b = line.stations[from + 1];
      // Inside the box of its two stops (the simulator moves in straight lines).
      EXPECT_GE(*bus.lat, std::min(*a.lat, *b.lat) - 1e-5);
      EXPECT_LE(*bus.lat, std::max(*a.lat, *b.lat) + 1e-5);
      EXPECT_GE(*bus.lng, std::min(*a.lng, *b.lng) - 1e-5);
      EXPECT_LE(*bus.lng, std::max(*a.lng, *b.lng) + 1e-5);
    }
  }
  EXPECT_GT(placed, 50) << "at 08:00 on a weekday many buses run";
}

TEST_F(LaunchPathTest, TextRepliesOfTheRealTimeService) {
  resolve();
  ASSERT_TRUE(CityManager::getInstance()->updateCityServer(false));
  auto line = data::LineManager().getLine(100, 0);
  auto depart = data::DBHandler().getDepartTime(ConstData::goServerBase() + "/GetRunBusTime", line);
  ASSERT_TRUE(depart);
  EXPECT_FALSE(depart->empty());
  auto arrival = BusMonitor::getSumComeTime_lineCode_sxx_staId(ConstData::goServerBase() + "/SumComeTime", 100, 0,
                                                               *line.stations[5].stationId);
  ASSERT_TRUE(arrival);
  EXPECT_FALSE(arrival->empty());
}

TEST_F(LaunchPathTest, FaultsOfTheServersLeaveTheStoredDataAlone) {
  auto cm = CityManager::getInstance();
  resolve();
  ASSERT_TRUE(cm->updateCityServer(false));

  // A directory without the home city keeps the stored one.
  server_->setFault(busdata::Server::kDirectoryPath, BusDataServer::Fault::NoHomeCity);
  cm->loadCityList();
  // A list of one city shows that the faulty directory left the stored list in place.
  EXPECT_EQ(cm->getSwitchCityList().size(), 1u);

  // Broken stop tables of a newer version keep the old tables.
  server_->clearFaults();
  CityManager::resetInstance();
  BusDataServer::Options newer;
  for (auto fault :
       {BusDataServer::Fault::TruncatedJson, BusDataServer::Fault::MalformedJson, BusDataServer::Fault::EmptyBody,
        BusDataServer::Fault::WrongShape, BusDataServer::Fault::InvalidUtf8, BusDataServer::Fault::BrokenTransfer}) {
    // Only the stop-table reply is faulty; the version reply stays normal.
    server_->setFault(busdata::Server::kVersionPath, BusDataServer::Fault::None);
    server_->setFault(busdata::Server::kStopsPath, fault);
    cm = CityManager::getInstance();
    // A stored version of 0 never matches the server's, so each pass asks for the stops again. The
    // update must fail and leave the 4585 rows and 113 lines untouched.
    cm->getDBHelper()->getDB()->exec("UPDATE ZD_Ver SET ver = '0'");
    EXPECT_FALSE(cm->updateCityServer(false)) << static_cast<int>(fault);
    EXPECT_EQ(count("ZD_XX"), 4585) << static_cast<int>(fault);
    EXPECT_EQ(count("line_info"), 113) << static_cast<int>(fault);
  }
  (void)newer;

  // A bus reply gone wrong is an empty list, never a crash.
  auto line = data::LineManager().getLine(100, 0);
  for (auto fault : {BusDataServer::Fault::TruncatedJson, BusDataServer::Fault::WrongShape,
                     BusDataServer::Fault::InvalidUtf8, BusDataServer::Fault::EmptyBody}) {
    // Results are discarded: the faulty replies only have to return without crashing.
    server_->setFault(busdata::Server::kBusesPath, fault);
    (void)BusMonitor::getBusList(ConstData::goServerBase(), line, "x");
  }
  // With the real-time service refusing connections, the bus list is empty.
  server_->setRefused(BusDataServer::Service::RealTime);
  EXPECT_TRUE(BusMonitor::getBusList(ConstData::goServerBase(), line, "x").empty());
}
