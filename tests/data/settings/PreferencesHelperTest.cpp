/*
 * Checks that PreferencesHelper's city code, advert version and notify flag start at zero or
 * false. It also checks that they are kept under the app home and read back after a simulated
 * restart or a switch of home folder.
 */
#include "data/PreferencesHelper.h"

#include "AppTest.h"
#include "platform/core/AppFolders.h"

namespace {
using data::PreferencesHelper;

class PreferencesHelperTest : public testsupport::AppTest {
 protected:
  // A new process on the same app home: the defaults are loaded from the file.
  void restart() { platform::AppFolders::setHome(home_); }
};

TEST_F(PreferencesHelperTest, FreshInstallReadsZero) {
  PreferencesHelper p;
  EXPECT_EQ(p.getCity(), 0);
  EXPECT_EQ(p.getAdVer(), 0);
  EXPECT_FALSE(p.getNotify());
}

TEST_F(PreferencesHelperTest, ValuesSurviveARestart) {
  {
    PreferencesHelper p;
    p.setCity(37);
    p.setAdVer(5);
    p.setNotify();
  }
  restart();
  PreferencesHelper p;
  EXPECT_EQ(p.getCity(), 37);
  EXPECT_EQ(p.getAdVer(), 5);
  EXPECT_TRUE(p.getNotify());
}

TEST_F(PreferencesHelperTest, ANewHomeStartsEmpty) {
  PreferencesHelper().setCity(37);
  auto other = testsupport::makeTempDir("busrider-prefs-");
  platform::AppFolders::setHome(other);
  // A fresh home has nothing stored, while switching back to the first home finds 37 again.
  EXPECT_EQ(PreferencesHelper().getCity(), 0);
  platform::AppFolders::setHome(home_);
  EXPECT_EQ(PreferencesHelper().getCity(), 37);
  std::filesystem::remove_all(other);
}

TEST_F(PreferencesHelperTest, LastWriteWins) {
  PreferencesHelper p;
  p.setCity(1);
  // 0 equals the fresh-install value, yet after a restart it must still replace the earlier 1.
  p.setCity(0);
  restart();
  EXPECT_EQ(PreferencesHelper().getCity(), 0);
}

}  // namespace
