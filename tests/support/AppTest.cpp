/*
 * Holds the shared set-up of the app tests and their path helpers. Each case gets a fresh
 * temporary home, cleared configuration overrides, sound off unless BUSRIDER_AUDIO is set, and a
 * main run loop on a virtual clock. Tests then move time with advance, or wait in real time with
 * runUntil. TearDown waits for work threads before emptying the loop and deleting the home.
 */
#include "AppTest.h"

#include <cstdlib>
#include <random>

#include "platform/core/AppFolders.h"
#include "platform/core/Config.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Thread.h"

namespace testsupport {
namespace fs = std::filesystem;

// Tries up to 100 random names; create_directory returns false when the name exists, so a clash
// just tries again, and 100 failures throw.
fs::path makeTempDir(const std::string& prefix) {
  std::random_device rd;
  for (int i = 0; i < 100; ++i) {
    fs::path p = fs::temp_directory_path() / (prefix + std::to_string(rd()));
    std::error_code ec;
    if (fs::create_directory(p, ec)) return p;
  }
  throw std::runtime_error("no temp dir");
}

// The environment variable wins over the path built in at compile time.
fs::path sourceDir() {
  const char* s = std::getenv("BUSRIDER_SOURCE_DIR");
  return s ? fs::path(s) : fs::path(BUSRIDER_TEST_SOURCE_DIR);
}

fs::path buildDir() {
  const char* s = std::getenv("BUSRIDER_BUILD_DIR");
  return s ? fs::path(s) : fs::path(BUSRIDER_TEST_BUILD_DIR);
}

fs::path screenshotPath(const std::string& name) {
  const fs::path dir = buildDir() / "screens";
  fs::create_directories(dir);
  return dir / name;
}

fs::path sharedDataDir() {
  if (const char* s = std::getenv("BUSRIDER_DATA_DIR")) return s;
  return sourceDir() / "data" / "staten-island";
}

void AppTest::SetUp() {
  console_ = std::make_unique<platform::ConsoleCapture>();
  home_ = makeTempDir("busrider-test-");
  platform::AppFolders::setHome(home_);
  platform::Config::instance().clearOverrides();
  // Tests are silent unless the developer asks for sound (BUSRIDER_AUDIO=auto).
  if (!std::getenv("BUSRIDER_AUDIO")) platform::Config::instance().set("BUSRIDER_AUDIO", "off");
  // Attached to the test's thread and emptied of earlier work; the virtual clock makes time move
  // only through advance.
  auto& loop = platform::RunLoop::main();
  loop.attachToCurrentThread();
  loop.reset();
  loop.clock().setVirtual(true);
}

void AppTest::TearDown() {
  // Threads end first, then the loop is emptied, so anything they posted on the way out goes with
  // it.
  waitForThreads();
  platform::RunLoop::main().reset();
  platform::Config::instance().clearOverrides();
  // The error_code keeps a failed removal from throwing during teardown.
  std::error_code ec;
  fs::remove_all(home_, ec);
  console_.reset();
}

void AppTest::advance(platform::Seconds s) { platform::RunLoop::main().advance(s); }

bool AppTest::runUntil(const std::function<bool()>& done, platform::Seconds timeout) {
  return platform::RunLoop::main().runUntil(done, timeout);
}

void AppTest::waitForThreads() {
  // A work thread may sleep on the virtual clock: it moves along meanwhile.
  EXPECT_TRUE(platform::Thread::waitForAll(platform::Seconds(60))) << "work threads still running";
}

}  // namespace testsupport
