/*
 * Records every callback of the speech synthesizer delegate as a Notice, which holds a text label
 * and the main run loop's time in seconds. Tests can read the labels in order with names(), check
 * for one with has(), or read the times from notices directly. Every callback goes through add(),
 * which also checks that it was delivered on the main run loop's thread. resource() builds a path
 * under the source tree's resources folder and adds ".dat" to the name.
 */
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "AppTest.h"
#include "platform/core/RunLoop.h"
#include "platform/speech/SpeechSynthesizer.h"

namespace speechtest {

// A delegate that writes down each notice with the run loop's time.
class RecordingDelegate : public platform::SpeechSynthesizerDelegate {
 public:
  struct Notice {
    std::string what;
    double at;  // seconds on the run loop's clock
  };
  void synthesisStarted() override { add("synthesisStarted"); }
  void synthesisFinished() override { add("synthesisFinished"); }
  void playbackStarted() override { add("playbackStarted"); }
  // The progress value is written as a decimal after the label, so p = 40 gives "buffer 40".
  void bufferProgressChanged(int p) override { add("buffer " + std::to_string(p)); }
  void playbackProgressChanged(int p) override { add("playback " + std::to_string(p)); }
  void playbackFinished() override { add("playbackFinished"); }
  void errorOccurred(const platform::SpeechError& e) override {
    // The code and description are separated by one space, so code 3 with description "x" gives
    // "error 3 x".
    add("error " + std::to_string(e.code) + " " + e.description);
  }

  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& n : notices) out.push_back(n.what);
    return out;
  }
  // The match is on the whole string, so a progress notice is only found with its number, e.g.
  // "playback 100".
  bool has(const std::string& what) const {
    for (const auto& n : notices)
      if (n.what == what) return true;
    return false;
  }
  std::vector<Notice> notices;

 private:
  void add(std::string what) {
    // EXPECT_TRUE does not stop the test, so a notice delivered off the main thread is still
    // recorded, and the failure message names it.
    EXPECT_TRUE(platform::RunLoop::main().isMainThread()) << what;
    notices.push_back({std::move(what), seconds(platform::RunLoop::main().now())});
  }

 public:
  // Converts a clock duration to floating seconds, so 1500 ms gives 1.5.
  static double seconds(platform::Clock::Duration d) { return std::chrono::duration<double>(d).count(); }
};

// The two offline data files the app ships.
inline std::optional<std::filesystem::path> resource(const std::string& name) {
  return testsupport::sourceDir() / "resources" / (name + ".dat");
}

}  // namespace speechtest
