/*
 * Checks the persisted key-value store from UserDefaults::standard(). Missing keys read as zero or
 * false, and values survive a reload once synchronised. A damaged store file is dropped with one
 * console line and then rewritten, and a home that cannot be created keeps values in memory.
 * restart() stands in for a new process by pointing AppFolders at the same home_ again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AppTest.h"
#include "platform/core/AppFolders.h"
#include "platform/core/UserDefaults.h"

using platform::AppFolders;
using platform::UserDefaults;

class UserDefaultsTest : public testsupport::AppTest {
 protected:
  // A new process reads the same home anew.
  void restart() { AppFolders::setHome(home_); }
};

TEST_F(UserDefaultsTest, MissingKeysReadAsZeroAndFalse) {
  auto& d = UserDefaults::standard();
  EXPECT_EQ(d.integerForKey("city"), 0);
  EXPECT_FALSE(d.boolForKey("notify"));
  EXPECT_FALSE(d.hasKey("city"));
}

TEST_F(UserDefaultsTest, ValuesSurviveARestartOnceSynchronised) {
  UserDefaults::standard().setInteger("city", 37);
  UserDefaults::standard().setBool("notify", true);
  // The values are read back only after restart(), so they must come from the file this call
  // wrote.
  ASSERT_TRUE(UserDefaults::standard().synchronize());
  restart();
  EXPECT_EQ(UserDefaults::standard().integerForKey("city"), 37);
  EXPECT_TRUE(UserDefaults::standard().boolForKey("notify"));
  EXPECT_TRUE(std::filesystem::exists(home_ / "Preferences" / "defaults.json"));
}

TEST_F(UserDefaultsTest, ADamagedFileStartsEmptyAndIsReplacedWhole) {
  std::filesystem::create_directories(home_ / "Preferences");
  std::ofstream(home_ / "Preferences" / "defaults.json") << "{\"city\": 4";  // cut short
  restart();
  EXPECT_EQ(UserDefaults::standard().integerForKey("city"), 0);
  // The cut-short JSON must produce exactly one console line while the key still reads as 0.
  EXPECT_EQ(console_->lines().size(), 1u);
  UserDefaults::standard().setInteger("adVer", 3);
  ASSERT_TRUE(UserDefaults::standard().synchronize());
  restart();
  EXPECT_EQ(UserDefaults::standard().integerForKey("adVer"), 3);
  // Nothing but the store itself is left behind by the atomic write.
  int files = 0;
  // Only regular files are counted, so any temporary file left beside defaults.json would make the
  // count 2.
  for (auto& e : std::filesystem::directory_iterator(home_ / "Preferences")) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_F(UserDefaultsTest, AnUnwritableHomeKeepsValuesInMemoryAndSaysSo) {
  // A home below a regular file can never be created.
  std::ofstream(home_ / "file") << "x";
  // setHome accepts the impossible path; the failure shows only when synchronize() returns false.
  AppFolders::setHome(home_ / "file" / "home");
  auto& d = UserDefaults::standard();
  d.setInteger("busRefresh", 2);
  EXPECT_FALSE(d.synchronize());
  EXPECT_EQ(d.integerForKey("busRefresh"), 2);
  EXPECT_TRUE(console_->contains("user defaults not saved"));
  AppFolders::setHome(home_);
}
