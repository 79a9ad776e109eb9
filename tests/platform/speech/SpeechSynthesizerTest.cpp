/*
 * Checks the SpeechSynthesizer's queue, notices, set-up and file handling against a
 * RecordingSpeechEngine whose clips last 0.25 s per character. Each test creates the synthesiser
 * with that engine and a RecordingDelegate, points it at the bundled data files and loads the
 * engine. speak() only queues work: synthesis runs on a work thread, and notices and the playback
 * timer arrive through the main run loop. So tests turn the loop with waitForSynthesis or
 * runUntil, then move the clock with advance to finish playback.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "AppTest.h"
#include "SpeechTest.h"
#include "platform/core/Config.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Thread.h"
#include "platform/speech/RecordingSpeechEngine.h"
#include "platform/speech/SpeechSynthesizer.h"

using namespace platform;
using speechtest::RecordingDelegate;
using Names = std::vector<std::string>;

namespace {
// The notices, in order, that one sentence gives from start to end of playback.
const Names kSpoken = {"synthesisStarted", "buffer 50",    "buffer 100",      "synthesisFinished",
                       "playbackStarted",  "playback 100", "playbackFinished"};
}

class SpeechSynthesizerTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    synth_ = SpeechSynthesizer::create(engine_);
    synth_->setDelegate(delegate_);
    synth_->setOfflineDataPaths(speechtest::resource("speech_text"), speechtest::resource("speech_female"));
    ASSERT_EQ(synth_->loadEngine(), 0);
  }
  // Runs the main loop until the synthesis of everything asked for has ended
  // (the playbacks then wait for the clock).
  void waitForSynthesis(size_t playbacks) {
    // Playbacks are counted as soon as synthesis ends, before the clock moves.
    ASSERT_TRUE(runUntil([&] { return synth_->playbacks().size() >= playbacks; }));
  }
  std::string write(const std::string& name, const std::string& text) {
    // Writes a file into the test home and returns its path as text.
    std::ofstream(home_ / name) << text;
    return (home_ / name).string();
  }

  // A quarter second per character: "距离南门还有1站" plays for 2 s.
  std::shared_ptr<RecordingSpeechEngine> engine_ = std::make_shared<RecordingSpeechEngine>(Seconds(0.25));
  std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
  std::shared_ptr<SpeechSynthesizer> synth_;
};

TEST_F(SpeechSynthesizerTest, ASentenceIsSynthesisedThenPlayedForTheLengthOfItsWav) {
  const double start = RecordingDelegate::seconds(RunLoop::main().now());
  ASSERT_EQ(synth_->speak("距离南门还有1站"), 0);
  EXPECT_TRUE(delegate_->notices.empty()) << "nothing is told inside speak";
  waitForSynthesis(1);
  ASSERT_EQ(synth_->playbacks().size(), 1u);
  const auto played = synth_->playbacks()[0];
  EXPECT_EQ(played.text, "距离南门还有1站");
  EXPECT_EQ(played.wav, home_ / "Caches" / "speech" / "speech-0.wav");
  EXPECT_TRUE(std::filesystem::exists(played.wav));
  EXPECT_DOUBLE_EQ(played.duration.count(), 2.0);
  // Playback starts at the run-loop time of the speak call, because the clock does not move while
  // runUntil turns the loop.
  EXPECT_DOUBLE_EQ(RecordingDelegate::seconds(played.startedAt), start);
  EXPECT_EQ(engine_->texts(), Names{"距离南门还有1站"});
  // The voice comes from the bundled data files.
  EXPECT_EQ(engine_->sentences()[0].voice.language, "cmn");
  EXPECT_EQ(engine_->sentences()[0].voice.variant, "f2");

  // At 1.99 s the 2 s clip is still playing; the last 0.01 s finishes it at exactly start + 2.
  advance(Seconds(1.99));
  EXPECT_FALSE(delegate_->has("playbackFinished"));
  EXPECT_FALSE(synth_->isIdle());
  advance(Seconds(0.01));
  EXPECT_EQ(delegate_->names(), kSpoken);
  EXPECT_DOUBLE_EQ(delegate_->notices.back().at, start + 2.0);
  EXPECT_TRUE(synth_->isIdle());
  // No playback timer is left behind after the last notice.
  EXPECT_EQ(RunLoop::main().pendingTimers(), 0u);
}

TEST_F(SpeechSynthesizerTest, SentencesAskedForTogetherAreSpokenOneAfterAnother) {
  // Four characters at 0.25 s each: 1 s.
  ASSERT_EQ(synth_->speak("该上车了"), 0);    // 1 s
  ASSERT_EQ(synth_->speak("该下车了！"), 0);  // 1.25 s
  waitForSynthesis(1);
  EXPECT_EQ(engine_->texts().size(), 1u) << "the second waits for the first to end";
  advance(Seconds(1));
  // The second sentence is synthesised only once the first playback has ended after 1 s.
  waitForSynthesis(2);
  advance(Seconds(1.25));
  const auto& p = synth_->playbacks();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[1].text, "该下车了！");
  EXPECT_DOUBLE_EQ(RecordingDelegate::seconds(p[1].startedAt - p[0].startedAt), 1.0);
  EXPECT_EQ(p[0].wav.filename(), "speech-0.wav");
  EXPECT_EQ(p[1].wav.filename(), "speech-1.wav");
  Names twice = kSpoken;
  twice.insert(twice.end(), kSpoken.begin(), kSpoken.end());
  EXPECT_EQ(delegate_->names(), twice);
  EXPECT_TRUE(synth_->isIdle());
}

TEST_F(SpeechSynthesizerTest, RefusedSentencesAnswerAtOnceWithTheirCode) {
  const struct {
    const char* name;
    std::string text;
    int code;
  } cases[] = {
      {"empty", "", kSpeechEmptyText},
      {"too long", std::string(SpeechSynthesizer::kMaxTextBytes + 1, 'a'), kSpeechTextTooLong},
      {"not UTF-8", "\xE8\xB7 bad", kSpeechInvalidText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(synth_->speak(c.text), c.code) << c.name;
    // Each refusal code has a description of its own, different from that of an unknown code.
    EXPECT_NE(SpeechSynthesizer::errorDescription(c.code), SpeechSynthesizer::errorDescription(-1)) << c.name;
  }
  // A synthesiser whose engine is not loaded refuses everything.
  auto fresh = SpeechSynthesizer::create(engine_);
  fresh->setDelegate(delegate_);
  EXPECT_EQ(fresh->speak("南门"), kSpeechEngineNotLoaded);
  EXPECT_EQ(SpeechSynthesizer::errorDescription(kSpeechEngineNotLoaded), "语音引擎未加载");
  EXPECT_EQ(SpeechSynthesizer::errorDescription(12345), "未知错误");
  // Refusals are answered by the return value alone: no notice follows and the engine is never
  // called.
  advance(Seconds(5));
  EXPECT_TRUE(delegate_->notices.empty());
  EXPECT_TRUE(engine_->texts().empty());

  // A text of exactly kMaxTextBytes is accepted; only one byte more is refused.
  EXPECT_EQ(synth_->speak(std::string(SpeechSynthesizer::kMaxTextBytes, 'a')), 0) << "the limit itself is fine";
  waitForThreads();
  EXPECT_EQ(engine_->texts().size(), 1u);
}

TEST_F(SpeechSynthesizerTest, TheEngineLoadsOnlyFromReadableDataFiles) {
  // A comment line and CRLF line ends are accepted.
  const std::string good = write("text.dat", "# comment\r\nlanguage=yue\r\n");
  const std::string goodVoice = write("voice.dat", "variant=m3\n");
  const struct {
    const char* name;
    std::optional<std::filesystem::path> text, voice;
    int code;
  } cases[] = {
      {"absent text path", std::nullopt, goodVoice, kSpeechOfflineDataMissing},
      {"absent voice path", good, std::nullopt, kSpeechOfflineDataMissing},
      {"missing file", home_ / "nothing.dat", goodVoice, kSpeechOfflineDataMissing},
      {"no language", write("a.dat", "variant=f2\n"), goodVoice, kSpeechOfflineDataInvalid},
      {"empty value", write("b.dat", "language=\n"), goodVoice, kSpeechOfflineDataInvalid},
      {"not a plain name", write("c.dat", "language=cmn;rm -rf\n"), goodVoice, kSpeechOfflineDataInvalid},
      {"path in the variant", good, write("d.dat", "variant=../../etc/x\n"), kSpeechOfflineDataInvalid},
      {"both good", good, goodVoice, kSpeechOk},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto synth = SpeechSynthesizer::create(engine_);
    synth->setOfflineDataPaths(c.text, c.voice);
    EXPECT_EQ(synth->loadEngine(), c.code) << c.name;
    EXPECT_EQ(synth->speak("南门"), c.code == kSpeechOk ? kSpeechOk : kSpeechEngineNotLoaded) << c.name;
    if (c.code != kSpeechOk) {
      // A failed load leaves the previous voice in place.
      EXPECT_EQ(synth->voice().language, "cmn") << c.name << ": voice unchanged";
    }
  }
  waitForThreads();
  // Only the "both good" synthesiser was loaded, so only its sentence reached the engine.
  ASSERT_EQ(engine_->sentences().size(), 1u);
  EXPECT_EQ(engine_->sentences()[0].voice.language, "yue");
  EXPECT_EQ(engine_->sentences()[0].voice.variant, "m3");
}

TEST_F(SpeechSynthesizerTest, SetUpValuesAreKeptAndVolumeReachesTheEngine) {
  // Volume must lie between 0 and 9; −1 and 10 are refused.
  for (int bad : {-1, 10}) EXPECT_EQ(synth_->setParam(SpeechSynthesizer::Param::Volume, bad), kSpeechInvalidParam);
  EXPECT_EQ(synth_->setParam(SpeechSynthesizer::Param::Volume, 9), 0);
  synth_->setServerTimeout(Seconds(10.0));
  synth_->setLogLevel(5);
  EXPECT_EQ(synth_->serverTimeout(), Seconds(10.0));
  EXPECT_EQ(synth_->logLevel(), 5);
  ASSERT_EQ(synth_->speak("南门"), 0);
  waitForSynthesis(1);
  EXPECT_EQ(engine_->sentences()[0].voice.volume, 9);
}

TEST_F(SpeechSynthesizerTest, KeysAreKeptButNeverPrintedOrLogged) {
  const std::string apiKey = "Ak7Qp2Lm9Zx4Rt6Yw1Vb3Nc8", secretKey = "Sk1k5i6s3b6o0p2n1c1r8j3k9h4u2n7z";
  ASSERT_EQ(apiKey.size(), 24u);
  ASSERT_EQ(secretKey.size(), 32u);
  auto& config = Config::instance();
  // The app's two settings: the map kit's access key and the speech secret key.
  const char* const kApiKeyConfig = "BUSRIDER_MAP_KEY";
  const char* const kSecretKeyConfig = "BUSRIDER_SPEECH_SECRET_KEY";
  config.set(kApiKeyConfig, apiKey);
  config.set(kSecretKeyConfig, secretKey);
  // describe() masks the value of both settings.
  for (const char* key : {kApiKeyConfig, kSecretKeyConfig}) EXPECT_EQ(config.describe(key), std::string(key) + "=***");
  // stderr is captured through set-up, a failed sentence and a successful one, so every log line
  // those paths write is searched for the keys.
  testing::internal::CaptureStderr();
  synth_->setLogLevel(5);
  synth_->setApiKey(config.get(kApiKeyConfig), config.get(kSecretKeyConfig));
  ASSERT_EQ(synth_->loadEngine(), 0);
  engine_->failWith(kSpeechSynthesisFailed);
  ASSERT_EQ(synth_->speak("南门"), 0);
  // Error code 10 is the kSpeechSynthesisFailed code set on the engine above.
  ASSERT_TRUE(runUntil([&] { return delegate_->has("error 10 语音合成失败"); }));
  engine_->failWith(0);
  ASSERT_EQ(synth_->speak("北门"), 0);
  waitForSynthesis(1);
  advance(Seconds(1));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(synth_->hasKeys());
  EXPECT_NE(err.find("speech: "), std::string::npos) << "the log at level 5 shows the set-up";
  for (const auto& key : {apiKey, secretKey}) {
    EXPECT_EQ(err.find(key), std::string::npos);
    for (const auto& line : console_->lines()) EXPECT_EQ(line.find(key), std::string::npos);
  }
}

TEST_F(SpeechSynthesizerTest, AFailedSentenceTellsItsErrorAndTheNextOneStillPlays) {
  engine_->failWith(kSpeechVoiceUnavailable);
  ASSERT_EQ(synth_->speak("南门"), 0);
  ASSERT_TRUE(runUntil([&] { return synth_->isIdle(); }));
  // A failed synthesis goes straight from the start notice to the error: no buffer or playback
  // notices and no playback.
  EXPECT_EQ(delegate_->names(), (Names{"synthesisStarted", "error 9 发音人不可用"}));
  EXPECT_TRUE(synth_->playbacks().empty());
  EXPECT_EQ(RunLoop::main().pendingTimers(), 0u);

  engine_->failWith(0);
  delegate_->notices.clear();
  ASSERT_EQ(synth_->speak("南门"), 0);
  waitForSynthesis(1);
  // Two characters give 0.5 s.
  advance(Seconds(0.5));
  EXPECT_EQ(delegate_->names(), kSpoken);
}

TEST_F(SpeechSynthesizerTest, NoticesGoToTheDelegateOfTheMomentAndAGoneDelegateGetsNothing) {
  ASSERT_EQ(synth_->speak("南门"), 0);
  waitForSynthesis(1);
  // The screen that asked is gone; a new one took its place.
  std::weak_ptr<RecordingDelegate> old = delegate_;
  delegate_.reset();
  EXPECT_TRUE(old.expired()) << "the synthesiser holds its delegate weakly";
  auto next = std::make_shared<RecordingDelegate>();
  advance(Seconds(0.2));
  synth_->setDelegate(next);
  // 0.2 s plus 0.3 s ends the clip, so the new delegate receives only the notices from its own
  // arrival onwards.
  advance(Seconds(0.3));
  EXPECT_EQ(next->names(), (Names{"playback 100", "playbackFinished"}));

  next.reset();
  ASSERT_EQ(synth_->speak("北门"), 0);
  waitForSynthesis(2);
  advance(Seconds(1));
  EXPECT_TRUE(synth_->isIdle()) << "speech goes on without a delegate";
}

TEST_F(SpeechSynthesizerTest, ResetDropsSentencesUnderWayWithoutAWord) {
  ASSERT_EQ(synth_->speak("南门"), 0);
  ASSERT_EQ(synth_->speak("北门"), 0);
  // Both sentences are dropped before any notice, and the engine must be loaded again.
  synth_->reset();
  waitForThreads();
  advance(Seconds(5));
  EXPECT_TRUE(delegate_->notices.empty());
  EXPECT_TRUE(synth_->playbacks().empty());
  EXPECT_TRUE(synth_->isIdle());
  EXPECT_EQ(synth_->speak("南门"), kSpeechEngineNotLoaded) << "a reset synthesiser is set up anew";
  // Reset also clears the keys.
  EXPECT_FALSE(synth_->hasKeys());
}

TEST_F(SpeechSynthesizerTest, OnlyTheLastFewWavFilesAreKept) {
  // Files reuse a fixed set of kWavSlots names in turn, so kWavSlots + 2 sentences leave only
  // kWavSlots files.
  for (int i = 0; i < SpeechSynthesizer::kWavSlots + 2; ++i) {
    ASSERT_EQ(synth_->speak("南门"), 0);
    waitForSynthesis(size_t(i) + 1);
    advance(Seconds(0.5));
  }
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(home_ / "Caches" / "speech")) {
    EXPECT_EQ(entry.path().extension(), ".wav") << entry.path();
    ++files;
  }
  EXPECT_EQ(files, SpeechSynthesizer::kWavSlots);
  // The last sentence has index kWavSlots + 1, which wraps around to slot 1.
  EXPECT_EQ(synth_->playbacks().back().wav.filename(), "speech-1.wav");
}

TEST_F(SpeechSynthesizerTest, ASynthesiserGoneWhileItsWorkThreadRunsIsLeftAlone) {
  ASSERT_EQ(synth_->speak("南门"), 0);
  // The only reference is dropped while synthesis may still be running on its work thread; that
  // thread must then deliver nothing.
  synth_.reset();
  waitForThreads();
  advance(Seconds(5));
  EXPECT_TRUE(delegate_->notices.empty());
}

TEST_F(SpeechSynthesizerTest, AMissingCachesFolderIsAnOutputError) {
  // A plain file where the Caches folder belongs.
  std::filesystem::remove_all(home_ / "Caches");
  // A plain file named Caches stops the speech folder from being made, so writing the WAV fails
  // after synthesis.
  std::ofstream(home_ / "Caches") << "x";
  ASSERT_EQ(synth_->speak("南门"), 0);
  ASSERT_TRUE(runUntil([&] { return synth_->isIdle(); }));
  // Synthesis runs to its end, and the failure comes only at the write, as error 11.
  EXPECT_EQ(delegate_->names(), (Names{"synthesisStarted", "buffer 50", "buffer 100", "error 11 语音文件无法写入"}));
}
