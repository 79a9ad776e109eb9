// The demo program's launch data path against the local bus-data server: the
// whole path, and what it does with a store whose tables were emptied, a
// real-time service that never answers and names that hold terminal commands.
#include "app/LaunchDemo.h"

#include <gtest/gtest.h>

#include "BusDataServer.h"
#include "DataTest.h"
#include "data/CityManager.h"
#include "data/server/DBHandler.h"
#include "platform/core/Config.h"
#include "platform/sql/Statement.h"

using app::LaunchDemo;
using busdata::Server;
using data::CityManager;
using testsupport::BusDataServer;

class LaunchDemoTest : public testsupport::DataTest {
 protected:
  void start(BusDataServer::Options options = {}) {
    server_ = std::make_unique<BusDataServer>(options);
    platform::Config::instance().set(CityManager::kDirectoryUrl1Key, server_->directoryUrl());
    platform::Config::instance().set(CityManager::kDirectoryUrl2Key, "http://127.0.0.1:1/sendData");
  }
  void TearDown() override {
    DataTest::TearDown();
    server_.reset();
  }
  // A new start of the program on the same home.
  int runAgain() {
    CityManager::resetInstance();
    data::ConstData::reset();
    console_->clear();
    server_->clearRequests();
    return LaunchDemo::run();
  }
  bool printed(const std::string& prefix) const {
    for (const auto& l : console_->lines())
      if (l.rfind(prefix, 0) == 0) return true;
    return false;
  }
  void exec(const std::string& sql) { CityManager::getInstance()->getDBHelper()->getDB()->exec(sql); }

  std::unique_ptr<BusDataServer> server_;
};

TEST_F(LaunchDemoTest, TheWholePathRuns) {
  start();
  EXPECT_EQ(LaunchDemo::run(), 0);
  EXPECT_TRUE(console_->contains("city: Staten Island (" + std::to_string(server_->cityCode()) + ")"));
  EXPECT_TRUE(console_->contains("stop table version 1: 113 line directions, 4585 stop rows"));
  EXPECT_TRUE(printed("line "));
  EXPECT_TRUE(printed("live buses: "));
  EXPECT_TRUE(printed("  bus ")) << "at 08:00 buses run";
}

// A store whose version matches the server's but whose stop or line table
// was emptied is not trusted: the table comes again and a line is shown.
TEST_F(LaunchDemoTest, EmptiedTablesAreFetchedAgainInsteadOfTrusted) {
  start();
  ASSERT_EQ(LaunchDemo::run(), 0);
  for (const char* emptied :
       {"DELETE FROM line_info", "DELETE FROM ZD_XX", "DELETE FROM line_info; DELETE FROM ZD_XX"}) {
    exec(emptied);
    EXPECT_EQ(runAgain(), 0) << emptied;
    EXPECT_EQ(server_->count(Server::kStopsPath), 1) << emptied;
    EXPECT_TRUE(console_->contains("stop table version 1: 113 line directions, 4585 stop rows")) << emptied;
    EXPECT_TRUE(printed("line S")) << emptied;
  }
}

// A store that passes for complete but holds no stop of any of its lines
// (only a stray row) has nothing to show: the program says so in one line;
// it never dereferences an empty list or an absent value.
TEST_F(LaunchDemoTest, LinesWithoutStopsEndWithALineOfText) {
  start();
  ASSERT_EQ(LaunchDemo::run(), 0);
  exec("DELETE FROM ZD_XX; INSERT INTO ZD_XX (line, zdname, sxx, zd) VALUES (-1, 'Stray', 0, 1)");
  EXPECT_EQ(runAgain(), 1);
  EXPECT_EQ(server_->count(Server::kStopsPath), 0) << "both tables hold rows, the version matches";
  EXPECT_TRUE(console_->contains("no line with stops is stored: nothing to show"));
  EXPECT_FALSE(printed("line ("));
}

// A real-time service that accepts and never answers costs one time-out,
// not one per line direction.
TEST_F(LaunchDemoTest, ASilentRealTimeServiceIsAskedOnce) {
  platform::Config::instance().set(data::DBHandler::kLongTimeoutKey, "1");
  BusDataServer::Options options;
  options.faultDelay = platform::Seconds(5);
  start(options);
  server_->setFault(Server::kBusesPath, BusDataServer::Fault::Delay);
  EXPECT_EQ(LaunchDemo::run(), 0);
  EXPECT_EQ(server_->count(Server::kBusesPath), 1);
  EXPECT_TRUE(console_->contains("live buses: the real-time service gave no answer within 1 s; no further line asked"));
  EXPECT_TRUE(printed("line S")) << "a line is still shown";
  EXPECT_TRUE(console_->contains("live buses: 0"));
}

// Names from the server reach the console with their control characters
// shown as escapes; the store keeps them exactly as sent.
TEST_F(LaunchDemoTest, ServerTextCannotDriveTheTerminal) {
  BusDataServer::Options options;
  options.cityName = "Staten\x1b]0;owned\x07 Island\x1b[31m\r";
  start(options);
  EXPECT_EQ(LaunchDemo::run(), 0);
  EXPECT_TRUE(console_->contains("city: Staten\\x1b]0;owned\\x07 Island\\x1b[31m\\x0d (" +
                                 std::to_string(server_->cityCode()) + ")"));
  for (const auto& line : console_->lines()) {
    EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
    EXPECT_EQ(line.find('\r'), std::string::npos) << line;
  }
  auto st = CityManager::getInstance()->getDBHelper()->getDB()->prepare("SELECT cityName FROM phone_switch_city");
  ASSERT_TRUE(st.step());
  EXPECT_EQ(st.text(0), options.cityName);
}
