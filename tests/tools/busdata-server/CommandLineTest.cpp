/*
 * Checks busdata::CommandLine::parse against argument lists: the defaults with no flags, the
 * configured home city code, a value for every flag, and a set of inputs that must each fail with
 * a message. Each parse uses "/data" as the default data folder and writes its error into the
 * fixture's error_.
 */
#include "CommandLine.h"

#include "AppTest.h"
#include "platform/core/Config.h"

namespace {

using busdata::CommandLine;
using busdata::Fault;

class CommandLineTest : public testsupport::AppTest {
 protected:
  // error_ is cleared before each parse so a message left from an earlier case cannot satisfy the
  // check in RejectsBadInput.
  std::optional<CommandLine> parse(std::vector<std::string> args) {
    error_.clear();
    return CommandLine::parse(args, "/data", error_);
  }
  std::string error_;
};

TEST_F(CommandLineTest, DefaultsServeTheHomeCityOnTheUsualPorts) {
  auto cl = parse({});
  ASSERT_TRUE(cl.has_value()) << error_;
  const auto& o = cl->options;
  EXPECT_EQ(o.directoryPort, 9999);
  EXPECT_EQ(o.queryPort, 7080);
  EXPECT_EQ(o.realtimePort, 7081);
  EXPECT_EQ(o.storePort, 7082);
  EXPECT_EQ(o.directoryHosts, (std::vector<std::string>{"127.0.0.1", "127.0.0.2"}));
  EXPECT_EQ(o.cityCode, 36085);
  // Both data files default to the Staten Island files inside the given folder, "/data".
  EXPECT_EQ(o.stopsFile, std::filesystem::path("/data/staten-island-stops.json"));
  EXPECT_EQ(o.scheduleFile, std::filesystem::path("/data/staten-island-schedule.json"));
  EXPECT_FALSE(o.timeOfDay.has_value());
  EXPECT_TRUE(o.logToStdout);
  EXPECT_FALSE(cl->help);
}

TEST_F(CommandLineTest, HomeCityCodeFollowsTheConfiguration) {
  // The configured value replaces the default city code, and an explicit --city-code still
  // overrides it.
  platform::Config::instance().set("BUSRIDER_HOME_CITY_CODE", "42");
  auto cl = parse({});
  ASSERT_TRUE(cl.has_value());
  EXPECT_EQ(cl->options.cityCode, 42);
  cl = parse({"--city-code", "7"});
  ASSERT_TRUE(cl.has_value());
  EXPECT_EQ(cl->options.cityCode, 7);
}

TEST_F(CommandLineTest, ReadsEveryFlag) {
  auto cl = parse({"--data-dir",
                   "/d",
                   "--schedule",
                   "/s.json",
                   "--directory-port",
                   "0",
                   "--query-port",
                   "8080",
                   "--realtime-port",
                   "8081",
                   "--store-port",
                   "8082",
                   "--directory-hosts",
                   "127.0.0.3,127.0.0.4",
                   "--bind",
                   "127.0.0.5",
                   "--host",
                   "10.0.2.2",
                   "--city-name",
                   "Richmond",
                   "--time",
                   "07:45",
                   "--freeze",
                   "--data-version",
                   "13",
                   "--ad-version",
                   "4",
                   "--app-version",
                   "2.1",
                   "--track-view-url",
                   "http://store/app",
                   "--fault",
                   "/sendData=delay",
                   "--fault",
                   "/=shape",
                   "--fault-delay-ms",
                   "1500",
                   "--ports-file",
                   "/tmp/p.json",
                   "--log",
                   "/tmp/l.txt",
                   "--quiet",
                   "--help"});
  ASSERT_TRUE(cl.has_value()) << error_;
  const auto& o = cl->options;
  // --data-dir moves only the stops file here, since --schedule names the schedule file outright.
  EXPECT_EQ(o.stopsFile, std::filesystem::path("/d/staten-island-stops.json"));
  EXPECT_EQ(o.scheduleFile, std::filesystem::path("/s.json"));
  EXPECT_EQ(o.directoryPort, 0);
  EXPECT_EQ(o.queryPort, 8080);
  EXPECT_EQ(o.realtimePort, 8081);
  EXPECT_EQ(o.storePort, 8082);
  EXPECT_EQ(o.directoryHosts, (std::vector<std::string>{"127.0.0.3", "127.0.0.4"}));
  EXPECT_EQ(o.bindHost, "127.0.0.5");
  EXPECT_EQ(o.advertisedHost, "10.0.2.2");
  EXPECT_EQ(o.cityName, "Richmond");
  // "07:45" becomes seconds since midnight: 7*3600 + 45*60 = 27900.
  EXPECT_EQ(o.timeOfDay, 7 * 3600.0 + 45 * 60.0);
  EXPECT_TRUE(o.freezeTime);
  EXPECT_EQ(o.dataVersion, "13");
  EXPECT_EQ(o.adVersion, "4");
  EXPECT_EQ(o.appVersion, "2.1");
  EXPECT_EQ(o.trackViewUrl, "http://store/app");
  ASSERT_EQ(cl->faults.size(), 2u);
  // Faults keep their command-line order; "shape" is the name parsed into Fault::WrongShape.
  EXPECT_EQ(cl->faults[0], (std::pair<std::string, Fault>{"/sendData", Fault::Delay}));
  EXPECT_EQ(cl->faults[1], (std::pair<std::string, Fault>{"/", Fault::WrongShape}));
  // 1500 ms is stored as 1.5 seconds.
  EXPECT_EQ(o.faultDelay, std::chrono::duration<double>(1.5));
  EXPECT_EQ(cl->portsFile, std::filesystem::path("/tmp/p.json"));
  EXPECT_EQ(o.logFile, std::filesystem::path("/tmp/l.txt"));
  // Stdout logging is off, with --log and --quiet both given.
  EXPECT_FALSE(o.logToStdout);
  EXPECT_TRUE(cl->help);
}

TEST_F(CommandLineTest, RejectsBadInput) {
  // Covers a flag with no value, a port that is not a number or lies outside 0..65535, an hour
  // past 23 or with one digit, a time with too many fields, a city code with trailing text, an
  // empty version, a fault without "=", with an unknown name or an empty path, a negative,
  // overflowing or over-a-day delay (86400000 ms is one day), an empty host list and an unknown
  // flag.
  const std::vector<std::vector<std::string>> bad = {
      {"--query-port"},
      {"--query-port", "x"},
      {"--query-port", "70000"},
      {"--query-port", "-1"},
      {"--time", "25:00"},
      {"--time", "8:00"},
      {"--time", "08:00:00:00"},
      {"--city-code", "12a"},
      {"--data-version", ""},
      {"--fault", "/sendData"},
      {"--fault", "/sendData=slow"},
      {"--fault", "=delay"},
      {"--fault-delay-ms", "-5"},
      {"--fault-delay-ms", "9223372036854775807"},  // would overflow the wait into no delay
      {"--fault-delay-ms", "86400001"},
      {"--directory-hosts", ","},
      {"--bogus"},
  };
  for (const auto& args : bad) {
    SCOPED_TRACE(testing::PrintToString(args));
    std::string joined;
    for (const auto& a : args) joined += a + " ";
    // A rejection must both return no value and leave a message in error_.
    EXPECT_FALSE(parse(args).has_value()) << joined;
    EXPECT_FALSE(error_.empty()) << joined;
  }
}

}  // namespace
