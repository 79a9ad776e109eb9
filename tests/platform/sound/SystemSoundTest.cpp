/*
 * Checks that SystemSound records each play with its run-loop time, hands short clips to the
 * shared AudioOutput for the vibration and alert ids only, and accepts plays from work threads.
 * The fixture clears the play history and installs a RecordingOutput as the shared output, so
 * clips are captured instead of sent to a device.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "AppTest.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Thread.h"
#include "platform/core/Timer.h"
#include "platform/sound/AudioOutput.h"
#include "platform/sound/SystemSound.h"

using namespace platform;

namespace {
// Keeps what would have been heard.
class RecordingOutput : public AudioOutput {
 public:
  // Plays can come from work threads, so the clip list is guarded by the mutex.
  void play(const Pcm& pcm) override {
    std::lock_guard lock(mutex_);
    clips_.push_back(pcm);
  }
  std::vector<Pcm> clips() const {
    std::lock_guard lock(mutex_);
    return clips_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Pcm> clips_;
};

// Converts the play's run-loop timestamp to the double-based Seconds used in the comparisons.
Seconds at(const SystemSound::Play& p) { return std::chrono::duration_cast<Seconds>(p.at); }
}  // namespace

class SystemSoundTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    SystemSound::clearHistory();
    AudioOutput::setShared(output_);
  }
  void TearDown() override {
    AudioOutput::setShared(nullptr);
    AppTest::TearDown();
  }
  std::shared_ptr<RecordingOutput> output_ = std::make_shared<RecordingOutput>();
};

TEST_F(SystemSoundTest, EachPlayIsRecordedAtItsRunLoopTime) {
  const auto start = std::chrono::duration_cast<Seconds>(RunLoop::main().now());
  int ticks = 0;
  // A repeating one-second timer plays at 1, 2 and 3 s, vibrates on the second tick and stops
  // itself on the third, so advancing 5 s gives exactly three plays.
  Timer::scheduled(Seconds(1), true, [&](Timer& t) {
    SystemSound::play(++ticks == 2 ? kSystemSoundVibrate : kSystemSoundAlert);
    if (ticks == 3) t.invalidate();
  });
  advance(Seconds(5));
  const auto plays = SystemSound::history();
  ASSERT_EQ(plays.size(), 3u);
  // The recorded ids the test expects for alert, vibrate and alert, in that order.
  const SystemSoundID ids[] = {1007, 4095, 1007};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(plays[i].id, ids[i]);
    EXPECT_NEAR((at(plays[i]) - start).count(), double(i + 1), 1e-9);
  }
  EXPECT_TRUE(console_->lines().empty()) << "the console shows only what the app prints";
  SystemSound::clearHistory();
  EXPECT_TRUE(SystemSound::history().empty());
}

TEST_F(SystemSoundTest, VibrationAndAlertHaveShortDistinctClipsOtherIdsAreSilent) {
  SystemSound::play(kSystemSoundVibrate);
  SystemSound::play(kSystemSoundAlert);
  // An id with no clip of its own: recorded in the history, but nothing reaches the output.
  SystemSound::play(1322);
  EXPECT_EQ(SystemSound::history().size(), 3u) << "an unknown id is still recorded";
  const auto clips = output_->clips();
  ASSERT_EQ(clips.size(), 2u);
  for (const auto& clip : clips) {
    EXPECT_GT(clip.duration(), Seconds(0.1));
    EXPECT_LT(clip.duration(), Seconds(1));
    EXPECT_GT(clip.rms(), 1000);
    // Faded in and out, so the clip starts and ends without a click.
    EXPECT_LT(std::abs(clip.samples.front()), 100);
    EXPECT_LT(std::abs(clip.samples.back()), 100);
  }
  // The vibration clip and the alert clip must differ.
  EXPECT_NE(clips[0].samples, clips[1].samples);
}

TEST_F(SystemSoundTest, PlaysFromWorkThreadsAreRecordedToo) {
  std::atomic<int> done{0};
  for (int i = 0; i < 4; ++i)
    Thread::detachNew("threadFun:", [&] {
      SystemSound::play(kSystemSoundAlert);
      ++done;
    });
  // runUntil turns the main loop until all four detached threads have played.
  ASSERT_TRUE(runUntil([&] { return done == 4; }));
  EXPECT_EQ(SystemSound::history().size(), 4u);
}
