/*
 * Runs the real eSpeak-based engine. One test goes end to end through a SpeechSynthesizer built
 * without an explicit engine and plays a Mandarin sentence; the other calls the shared engine
 * directly. The checks measure the audio actually produced: sample rate, duration, loudness and
 * how much of it is voiced.
 */
#include <gtest/gtest.h>

#include "AppTest.h"
#include "SpeechTest.h"
#include "platform/sound/WavFile.h"
#include "platform/speech/EspeakEngine.h"

using namespace platform;
using speechtest::RecordingDelegate;

class EspeakEngineTest : public testsupport::AppTest {};

TEST_F(EspeakEngineTest, ARealSentenceBecomesAudibleMandarinSpeechInCaches) {
  auto synth = SpeechSynthesizer::create();
  auto delegate = std::make_shared<RecordingDelegate>();
  synth->setDelegate(delegate);
  synth->setOfflineDataPaths(speechtest::resource("speech_text"), speechtest::resource("speech_female"));
  ASSERT_EQ(synth->setParam(SpeechSynthesizer::Param::Volume, 9), 0);
  ASSERT_EQ(synth->loadEngine(), 0);
  const std::string sentence = "距离南门还有1站";
  ASSERT_EQ(synth->speak(sentence), 0);
  // Real synthesis can be slow, so the loop is allowed up to 60 s and also stops on an error.
  ASSERT_TRUE(runUntil([&] { return delegate->has("playbackStarted") || delegate->has("error"); }, Seconds(60)));
  ASSERT_FALSE(delegate->names().empty());
  EXPECT_EQ(delegate->names().front(), "synthesisStarted");
  EXPECT_TRUE(delegate->has("buffer 100"));
  EXPECT_TRUE(delegate->has("synthesisFinished"));

  ASSERT_EQ(synth->playbacks().size(), 1u);
  const auto& played = synth->playbacks()[0];
  // The WAV file lands in the Caches/speech folder under the test home.
  EXPECT_EQ(played.wav.parent_path(), home_ / "Caches" / "speech");
  const auto clip = WavFile::read(played.wav);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->sampleRate, 22050);
  // Eight syllables: about a second and a half to four seconds of speech.
  EXPECT_GT(clip->duration(), Seconds(1.2)) << clip->duration().count();
  EXPECT_LT(clip->duration(), Seconds(6)) << clip->duration().count();
  // The reported playback length is the length of the WAV file itself.
  EXPECT_EQ(played.duration, clip->duration());
  EXPECT_GT(clip->rms(), 1000);
  EXPECT_GT(clip->voicedShare(300), 0.5) << "mostly speech, not silence";

  // Advancing the clock by the clip's length must end playback and leave the synthesiser idle.
  advance(played.duration);
  EXPECT_TRUE(delegate->has("playbackFinished"));
  EXPECT_TRUE(synth->isIdle());
}

TEST_F(EspeakEngineTest, VolumeScalesTheSpeechAndAnUnknownVoiceIsRefused) {
  auto engine = EspeakEngine::shared();
  auto levelAt = [&](int volume) {
    SpeechVoice voice;
    voice.volume = volume;
    Pcm pcm;
    EXPECT_EQ(engine->synthesize("南门", voice, pcm, nullptr), 0);
    return pcm.rms();
  };
  // Volume 0 is near silence, 5 is clearly audible and 9 is at least 1.4 times louder than 5.
  const double silent = levelAt(0), middle = levelAt(5), loud = levelAt(9);
  EXPECT_LT(silent, 50);
  EXPECT_GT(middle, 500);
  EXPECT_GT(loud, middle * 1.4);

  SpeechVoice unknown;
  unknown.language = "xx-nowhere";
  Pcm pcm;
  // An unknown language is refused with kSpeechVoiceUnavailable, not with a silent clip.
  EXPECT_EQ(engine->synthesize("南门", unknown, pcm, nullptr), kSpeechVoiceUnavailable);
  // The engine is still usable afterwards.
  EXPECT_GT(levelAt(5), 500);
}
