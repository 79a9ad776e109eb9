#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/core/Clock.h"
#include "platform/core/Console.h"

namespace testsupport {

// Base fixture: a temporary app home of its own, the main run loop on a
// virtual clock, configuration overrides dropped, and console lines captured.
// TearDown waits for the case's work threads and empties the run loop.
class AppTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Moves the virtual clock, firing what falls due.
  void advance(platform::Seconds s);
  // Runs the main loop until `done` (real-time bound; for work threads).
  bool runUntil(const std::function<bool()>& done, platform::Seconds timeout = platform::Seconds(10));
  // Waits for every work thread started by the case to end.
  void waitForThreads();

  std::filesystem::path home_;
  std::unique_ptr<platform::ConsoleCapture> console_;
};

// The project's sources and the shared data folder beside the repository.
std::filesystem::path sourceDir();
std::filesystem::path sharedDataDir();
std::filesystem::path buildDir();
// Where a test writes the PNG of a screen: build/screens/<name>, the folder made.
std::filesystem::path screenshotPath(const std::string& name);
// A fresh empty directory under the system's temp folder.
std::filesystem::path makeTempDir(const std::string& prefix);

}  // namespace testsupport
