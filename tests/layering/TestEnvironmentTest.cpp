// Every test program gets both folders from ctest, so that the screens' PNGs
// land in the build folder's screens/ and not beside each program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "AppTest.h"

TEST(TestEnvironmentTest, BothTheSourceAndTheBuildFolderReachTheTests) {
  const char* source = std::getenv("BUSRIDER_SOURCE_DIR");
  const char* build = std::getenv("BUSRIDER_BUILD_DIR");
  ASSERT_NE(source, nullptr);
  ASSERT_NE(build, nullptr);
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(source) / "CMakeLists.txt"));
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(build) / "CMakeCache.txt"));
  EXPECT_EQ(testsupport::screenshotPath("x.png"), std::filesystem::path(build) / "screens" / "x.png");
}
