/*
 * Tests the reminder sequence: after start, three system sounds play one second apart, each
 * logging its vibration index, and then, unless the voice index turns speech off, the text is
 * spoken once through the shared synthesiser. The fixture resets the main run loop, the sound
 * history, the console and the synthesiser before each case, and gives the synthesiser a recording
 * engine so spoken text can be read back. Sound times are shown as seconds since the case began,
 * and advance() moves the run loop's clock so timers fire without real waiting. Further tests
 * cover a restart ending the running reminder, the timer keeping the sequence alive, a refused
 * sentence and the shared instance.
 */
#include <gtest/gtest.h>

#include "AppTest.h"
#include "lines/ReminderSequence.h"
#include "platform/core/RunLoop.h"
#include "platform/sound/SystemSound.h"
#include "platform/speech/RecordingSpeechEngine.h"
#include "platform/speech/SpeechSynthesizer.h"

using lines::ReminderSequence;
using namespace platform;
using Strings = std::vector<std::string>;

class ReminderSequenceTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The first test calls freshCase again for each table row, so every row starts from empty
    // histories and a new recording engine.
    freshCase();
  }
  // No sounds, lines or sentences yet; the shared synthesiser set up as a screen does.
  void freshCase() {
    // Work threads of an earlier case are waited on first, so a late sentence cannot land in the
    // new engine or history.
    waitForThreads();
    RunLoop::main().reset();
    SystemSound::clearHistory();
    console_->clear();
    // Read after the run loop reset, so a sound one second into the case prints as "@1.0".
    start_ = seconds(RunLoop::main().now());
    engine_ = std::make_shared<RecordingSpeechEngine>();
    auto synth = SpeechSynthesizer::shared();
    synth->reset();
    synth->setEngine(engine_);
    const auto resources = testsupport::sourceDir() / "resources";
    synth->setOfflineDataPaths(resources / "speech_text.dat", resources / "speech_female.dat");
    // Zero is taken as a loaded engine; the refused-sentence test undoes this with reset().
    ASSERT_EQ(synth->loadEngine(), 0);
  }
  void TearDown() override {
    AppTest::TearDown();
    // Reset after the base teardown so the shared synthesiser does not keep this test's engine for
    // later tests.
    SpeechSynthesizer::shared()->reset();
  }
  static double seconds(Clock::Duration d) { return std::chrono::duration<double>(d).count(); }
  // Each sound as "id@seconds since the case began".
  std::vector<std::string> sounds() const {
    std::vector<std::string> out;
    for (const auto& p : SystemSound::history()) {
      char at[32];
      // One decimal place: timers firing at 1, 2 and 3 seconds print as 1.0, 2.0 and 3.0.
      std::snprintf(at, sizeof at, "%.1f", seconds(p.at) - start_);
      out.push_back(std::to_string(p.id) + "@" + at);
    }
    return out;
  }
  // What the synthesiser got to speak, once its work threads are done.
  Strings spoken() {
    waitForThreads();
    return engine_->texts();
  }

  double start_ = 0;
  // Replaced by freshCase in SetUp; this default only keeps the pointer from being null before
  // then.
  std::shared_ptr<RecordingSpeechEngine> engine_ = std::make_shared<RecordingSpeechEngine>();
};

TEST_F(ReminderSequenceTest, ThreeSoundsOneSecondApartThenTheTextIsSpokenOnce) {
  const struct {
    int vibrationIndex, voiceIndex;
    SystemSoundID sound;
    bool speaks;
  } cases[] = {
      {0, 0, kSystemSoundAlert, true},     // never set: alert sound, speech
      {1, 1, kSystemSoundVibrate, true},   // vibration on
      {2, 1, kSystemSoundAlert, true},     // vibration off
      {1, 2, kSystemSoundVibrate, false},  // speech off
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "vibration " << c.vibrationIndex << ", voice " << c.voiceIndex);
    freshCase();
    auto sequence = ReminderSequence::create();
    sequence->start("距离南门还有1站", c.vibrationIndex, c.voiceIndex);
    EXPECT_TRUE(sequence->isRunning());
    // Half a second in nothing has played: the first sound comes one second after start, not at
    // start.
    advance(Seconds(0.5));
    EXPECT_TRUE(SystemSound::history().empty());
    advance(Seconds(2.5));
    const std::string id = std::to_string(c.sound);
    EXPECT_EQ(sounds(), (Strings{id + "@1.0", id + "@2.0", id + "@3.0"}));
    const std::string line = "vibrationIndex: " + std::to_string(c.vibrationIndex);
    // Each of the three sounds prints one console line with the vibration index.
    EXPECT_EQ(console_->lines(), (Strings{line, line, line}));
    EXPECT_FALSE(sequence->isRunning());
    EXPECT_EQ(sequence->count(), 0);
    EXPECT_EQ(spoken(), c.speaks ? Strings{"距离南门还有1站"} : Strings{});

    // Nothing more: no fourth sound, no second sentence, no timer left once the speech has played.
    advance(Seconds(30));
    EXPECT_EQ(SystemSound::history().size(), 3u);
    EXPECT_EQ(spoken().size(), c.speaks ? 1u : 0u);
    EXPECT_EQ(RunLoop::main().pendingTimers(), 0u);
  }
}

TEST_F(ReminderSequenceTest, ANewReminderEndsTheRunningOneAndCountsAfresh) {
  auto sequence = ReminderSequence::create();
  sequence->start("距离南门还有1站", 0, 1);
  advance(Seconds(2.5));
  // At 2.5 s the sounds at 1.0 and 2.0 have played, so the count is 2; the restart below sets it
  // back to 0.
  EXPECT_EQ(sequence->count(), 2);
  sequence->start("距离北门还有2站", 1, 1);
  EXPECT_EQ(sequence->count(), 0);
  advance(Seconds(10));
  // The first reminder's two sounds, then the new reminder's three counted from the restart at 2.5
  // s: 3.5, 4.5 and 5.5.
  EXPECT_EQ(sounds(), (Strings{"1007@1.0", "1007@2.0", "4095@3.5", "4095@4.5", "4095@5.5"}));
  EXPECT_EQ(spoken(), Strings{"距离北门还有2站"}) << "the ended reminder is not spoken";
  advance(Seconds(30));
  EXPECT_EQ(RunLoop::main().pendingTimers(), 0u);
  EXPECT_FALSE(sequence->isRunning());
}

TEST_F(ReminderSequenceTest, ASequenceFinishesWhenNobodyHoldsItAnyMore) {
  // A weak pointer watches the sequence without keeping it alive.
  std::weak_ptr<ReminderSequence> watch;
  {
    auto sequence = ReminderSequence::create();
    sequence->start("距离南门还有1站", 2, 1);
    watch = sequence;
  }
  EXPECT_FALSE(watch.expired()) << "its timer keeps it until the third sound";
  advance(Seconds(3));
  EXPECT_TRUE(watch.expired()) << "and lets it go then";
  EXPECT_EQ(SystemSound::history().size(), 3u);
  EXPECT_EQ(spoken(), Strings{"距离南门还有1站"});
}

TEST_F(ReminderSequenceTest, ARefusedSentencePrintsTheSynthesisersDescription) {
  SpeechSynthesizer::shared()->reset();  // the engine is no longer loaded
  ReminderSequence::shared()->start("距离南门还有1站", 2, 1);
  advance(Seconds(3));
  // The three sound lines come first; the synthesiser's description is printed when the speech is
  // refused.
  EXPECT_EQ(console_->lines(),
            (Strings{"vibrationIndex: 2", "vibrationIndex: 2", "vibrationIndex: 2", "语音引擎未加载"}));
  EXPECT_FALSE(ReminderSequence::shared()->isRunning());
}

TEST_F(ReminderSequenceTest, TheSharedSequenceIsOneForTheWholeApp) {
  EXPECT_EQ(ReminderSequence::shared(), ReminderSequence::shared());
  ReminderSequence::shared()->start("距离南门还有1站", 2, 1);
  advance(Seconds(1));
  ReminderSequence::shared()->start("距离北门还有1站", 2, 1);
  advance(Seconds(3));
  // One sound at 1.0 from the first reminder before the restart, then three from the second: four
  // in all, and only the second text spoken.
  EXPECT_EQ(SystemSound::history().size(), 4u);
  EXPECT_EQ(spoken(), Strings{"距离北门还有1站"});
}
