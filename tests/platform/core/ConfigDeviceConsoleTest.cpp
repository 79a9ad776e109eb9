/*
 * Covers Config lookup precedence, the hiding of secret values in describe, and integer parsing.
 * It then covers DeviceId staying tied to the home folder and Console capture with escaping of
 * terminal control characters. Config::instance() is shared, so each Config test sets its own keys
 * and clears what it relies on. The DeviceId tests switch AppFolders between the fixture's home_
 * and a temporary folder and restore home_ at the end. ConsoleCapture collects the lines printed
 * while it exists.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "AppTest.h"
#include "platform/core/AppFolders.h"
#include "platform/core/Config.h"
#include "platform/core/Console.h"
#include "platform/core/DeviceId.h"

using platform::AppFolders;
using platform::Config;
using platform::ConsoleCapture;
using platform::DeviceId;

class ConfigTest : public testsupport::AppTest {};

TEST_F(ConfigTest, PrecedenceIsOverrideThenEnvironmentThenDefault) {
  auto& c = Config::instance();
  c.setDefault("BUSRIDER_TEST_HOST", "built.in");
  EXPECT_EQ(c.get("BUSRIDER_TEST_HOST"), "built.in");
  setenv("BUSRIDER_TEST_HOST", "from.env", 1);
  EXPECT_EQ(c.get("BUSRIDER_TEST_HOST"), "from.env");
  c.set("BUSRIDER_TEST_HOST", "from.test");
  EXPECT_EQ(c.get("BUSRIDER_TEST_HOST"), "from.test");
  // Both the environment variable and the override must be removed before the built-in default
  // shows again.
  unsetenv("BUSRIDER_TEST_HOST");
  c.clearOverrides();
  EXPECT_EQ(c.get("BUSRIDER_TEST_HOST"), "built.in");
}

TEST_F(ConfigTest, SecretsAreNeverDescribedInTheClear) {
  auto& c = Config::instance();
  c.set("BUSRIDER_SPEECH_SECRET", "s3cr3t");
  c.set("BUSRIDER_MAP_KEY", "k3y");
  c.set("BUSRIDER_QUERY_HOST", "10.0.0.1");
  // The speech secret and the map key print as ***, while the host prints as it is.
  EXPECT_EQ(c.describe("BUSRIDER_SPEECH_SECRET"), "BUSRIDER_SPEECH_SECRET=***");
  EXPECT_EQ(c.describe("BUSRIDER_MAP_KEY"), "BUSRIDER_MAP_KEY=***");
  EXPECT_EQ(c.describe("BUSRIDER_QUERY_HOST"), "BUSRIDER_QUERY_HOST=10.0.0.1");
}

TEST_F(ConfigTest, IntegersParseWholeOrFallBack) {
  auto& c = Config::instance();
  for (auto [text, want] : std::vector<std::pair<std::string, int64_t>>{
           {"42", 42}, {"-7", -7}, {"4x", -1}, {"", -1}, {"99999999999999999999", -1}}) {
    c.set("BUSRIDER_TEST_N", text);
    EXPECT_EQ(c.getInteger("BUSRIDER_TEST_N", -1), want) << text;
  }
}

class DeviceIdTest : public testsupport::AppTest {};

TEST_F(DeviceIdTest, OneUuidPerHomeKeptAcrossRestarts) {
  const std::string id = DeviceId::vendorIdentifier();
  // 36 characters is the text form of a UUID, and a '4' at index 14 marks a version-4 (random)
  // UUID.
  EXPECT_EQ(id.size(), 36u);
  EXPECT_EQ(id[14], '4');
  AppFolders::setHome(home_);
  // Setting the same home again, as after a restart, reads back the same id; a different home gets
  // a new one.
  EXPECT_EQ(DeviceId::vendorIdentifier(), id);
  auto other = testsupport::makeTempDir("busrider-other-");
  AppFolders::setHome(other);
  EXPECT_NE(DeviceId::vendorIdentifier(), id);
  AppFolders::setHome(home_);
  std::filesystem::remove_all(other);
}

TEST_F(DeviceIdTest, MadeUuidsDiffer) {
  std::set<std::string> seen;
  // 100 UUIDs in a set with size 100 means there were no duplicates.
  for (int i = 0; i < 100; ++i) seen.insert(DeviceId::makeUuid());
  EXPECT_EQ(seen.size(), 100u);
}

TEST(ConsoleTest, CapturesWholeLinesInOrder) {
  ConsoleCapture cap;
  platform::Console::print("getVersion http request failed!");
  platform::Console::print("站点版本返回值为13！");
  EXPECT_EQ(cap.lines(), (std::vector<std::string>{"getVersion http request failed!", "站点版本返回值为13！"}));
  EXPECT_EQ(cap.count("站点版本返回值为13！"), 1);
}

// Server text printed on the console must not reach the terminal as commands.
TEST(ConsoleTest, ControlCharactersAreShownAsEscapes) {
  struct Case {
    const char* name;
    std::string printed;
    std::string shown;
  } cases[] = {
      {"plain", "sc.cityName = Staten Island", "sc.cityName = Staten Island"},
      {"chinese", "站点版本返回值为13！", "站点版本返回值为13！"},
      {"title change", "city \x1b]0;pwned\x07 done", "city \\x1b]0;pwned\\x07 done"},
      {"colour", "\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
      {"carriage return", "ok\rfake line", "ok\\x0dfake line"},
      {"newline and tab stay", "a\tb\nc", "a\tb\nc"},
      {"nul and del", std::string("a\0b\x7f", 4), "a\\x00b\\x7f"},
      {"c1 csi",
       "x\xC2\x9B"
       "31m",
       "x\\u009b31m"},
      {"c1 next line", "\xC2\x85", "\\u0085"},
      {"no-break space is text", "\xC2\xA0初始化...", "\xC2\xA0初始化..."},
      {"raw c1 byte",
       "x\x9b"
       "31m",
       "x\xEF\xBF\xBD"
       "31m"},
      {"bad utf-8", "ab\xff\xfe", "ab\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"truncated before text",
       "\xE5"
       "ab",
       "\xEF\xBF\xBD"
       "ab"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleCapture cap;
    platform::Console::print(c.printed);
    EXPECT_EQ(cap.lines(), std::vector<std::string>{c.shown}) << c.name;
    // Console::shown must give the same escaped text without printing anything.
    EXPECT_EQ(platform::Console::shown(c.printed), c.shown) << c.name;
  }
}
