/*
 * Queues sentences from `speak`, synthesises each on a detached work thread into a rotating WAV
 * file, then reads it back on the main thread, records a Playback, sends it to the audio output
 * and arms a timer for its length. `startNext`, `finishSynthesis` and `finishPlayback` form a
 * chain on the main thread: the end of each sentence calls `startNext`, which clears `busy_` once
 * the queue is empty. Every posted task and timer carries the `generation_` current when its
 * sentence started, and `reset` bumps that counter so that anything older does nothing.
 */
#include "platform/speech/SpeechSynthesizer.h"

#include <cstdio>
#include <iostream>

#include "platform/core/AppFolders.h"
#include "platform/core/Console.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Thread.h"
#include "platform/core/Utf8.h"
#include "platform/core/WeakCall.h"
#include "platform/sound/AudioOutput.h"
#include "platform/sound/WavFile.h"
#include "platform/speech/EspeakEngine.h"

namespace platform {
namespace fs = std::filesystem;

// What the work thread hands back for one sentence.
struct SpeechSynthesizer::Result {
  int code = kSpeechOk;
  std::string text;
  fs::path wav;
};

std::shared_ptr<SpeechSynthesizer> SpeechSynthesizer::shared() {
  // A function-local static, built by `create()` on the first call, so it uses espeak-ng and lives
  // until the process ends.
  static std::shared_ptr<SpeechSynthesizer> synthesizer = create();
  return synthesizer;
}

std::shared_ptr<SpeechSynthesizer> SpeechSynthesizer::create(std::shared_ptr<SpeechEngine> engine) {
  // The constructor is private, so `std::make_shared` cannot reach it and `new` is used here
  // inside a member.
  return std::shared_ptr<SpeechSynthesizer>(new SpeechSynthesizer(std::move(engine)));
}

SpeechSynthesizer::SpeechSynthesizer(std::shared_ptr<SpeechEngine> engine)
    : engine_(engine ? std::move(engine) : EspeakEngine::shared()) {}

void SpeechSynthesizer::setLogLevel(int level) { logLevel_ = level; }

void SpeechSynthesizer::setDelegate(std::weak_ptr<SpeechSynthesizerDelegate> delegate) {
  delegate_ = std::move(delegate);
}

void SpeechSynthesizer::setApiKey(const std::string& apiKey, const std::string& secretKey) {
  apiKey_ = apiKey;
  secretKey_ = secretKey;
  // Only whether they came: the keys themselves are never shown.
  log(3, std::string("keys ") + (hasKeys() ? "set" : "incomplete"));
}

void SpeechSynthesizer::setServerTimeout(Seconds timeout) { serverTimeout_ = timeout; }

void SpeechSynthesizer::setOfflineDataPaths(std::optional<fs::path> textData, std::optional<fs::path> voiceData) {
  textData_ = std::move(textData);
  voiceData_ = std::move(voiceData);
}

int SpeechSynthesizer::setParam(Param param, int value) {
  // Only Volume is accepted; setParam(Volume, 10) or any other param leaves `voice_` unchanged.
  if (param != Param::Volume || value < 0 || value > 9) return kSpeechInvalidParam;
  voice_.volume = value;
  return kSpeechOk;
}

void SpeechSynthesizer::setEngine(std::shared_ptr<SpeechEngine> engine) {
  engine_ = engine ? std::move(engine) : EspeakEngine::shared();
}

int SpeechSynthesizer::loadEngine() {
  const int code = SpeechVoice::load(textData_, voiceData_, voice_);
  // A failed load clears `loaded_` even after an earlier success, so `speak` is refused until a
  // later load succeeds.
  loaded_ = code == kSpeechOk;
  if (loaded_)
    log(3,
        "engine loaded: voice " + voice_.language + "+" + voice_.variant + ", volume " + std::to_string(voice_.volume));
  else
    log(1, "engine not loaded: " + errorDescription(code));
  return code;
}

int SpeechSynthesizer::speak(const std::string& text) {
  if (!loaded_) return kSpeechEngineNotLoaded;
  if (text.empty()) return kSpeechEmptyText;
  // The limit counts bytes, so 400 three-byte characters (1200 bytes) are refused.
  if (text.size() > kMaxTextBytes) return kSpeechTextTooLong;
  if (!Utf8::isValid(text)) return kSpeechInvalidText;
  queue_.push_back(text);
  // While a sentence is under way the text only waits; the chain's next `startNext` picks it up.
  if (!busy_) startNext();
  return kSpeechOk;
}

fs::path SpeechSynthesizer::nextWavPath() {
  const auto caches = AppFolders::caches();
  if (!caches) return {};
  const fs::path dir = *caches / "speech";
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir, ec)) return {};
  // With four slots the counter goes 0,1,2,3,0, so the fifth sentence overwrites the first file.
  // An empty path here makes the work thread report kSpeechOutputFailed.
  return dir / ("speech-" + std::to_string(wavCounter_++ % kWavSlots) + ".wav");
}

template <typename Notice>
void SpeechSynthesizer::notify(Notice notice) {
  if (auto delegate = delegate_.lock()) notice(*delegate);
}

void SpeechSynthesizer::log(int level, const std::string& line) const {
  // The sentences spoken are names from servers.
  if (level <= logLevel_) std::cerr << Console::shown("speech: " + line) << std::endl;
}

void SpeechSynthesizer::startNext() {
  if (queue_.empty()) {
    busy_ = false;
    return;
  }
  busy_ = true;
  const std::string text = queue_.front();
  queue_.pop_front();
  // Captured once, so a `reset` after this point turns every later notice and the
  // `finishSynthesis` for this sentence into no-ops.
  const unsigned generation = generation_;
  const auto weak = weakThis(this);
  // Each notice is its own run-loop task, so none lands inside `speak`.
  auto deliver = [weak, generation](auto notice) {
    postToMain(weak, [generation, notice](SpeechSynthesizer& self) {
      if (self.generation_ == generation) self.notify(notice);
    });
  };
  deliver([](SpeechSynthesizerDelegate& d) { d.synthesisStarted(); });

  Thread::detachNew(
      "synthesize:", [engine = engine_, voice = voice_, text, wav = nextWavPath(), weak, generation, deliver] {
        Result result{kSpeechOk, text, wav};
        Pcm pcm;
        // The progress callback runs on the work thread; each percentage is posted to the main
        // thread and checked against the generation there.
        result.code = engine->synthesize(text, voice, pcm, [&deliver](int percent) {
          deliver([percent](SpeechSynthesizerDelegate& d) { d.bufferProgressChanged(percent); });
        });
        // A synthesis failure keeps its own code; the output failure is reported only when
        // synthesis itself succeeded.
        if (result.code == kSpeechOk && (wav.empty() || !WavFile::write(wav, pcm))) result.code = kSpeechOutputFailed;
        postToMain(weak, [generation, result](SpeechSynthesizer& self) { self.finishSynthesis(generation, result); });
      });
}

void SpeechSynthesizer::finishSynthesis(unsigned generation, Result result) {
  if (generation != generation_) return;
  // The playback's length is what the file holds.
  std::optional<Pcm> clip;
  // Reading the file back gives the clip whose duration sets the timer; an unreadable file counts
  // as an output failure.
  if (result.code == kSpeechOk && !(clip = WavFile::read(result.wav))) result.code = kSpeechOutputFailed;
  if (result.code != kSpeechOk) {
    const SpeechError error{result.code, errorDescription(result.code)};
    log(1, "sentence not spoken: " + error.description + " (" + std::to_string(error.code) + ")");
    notify([&](SpeechSynthesizerDelegate& d) { d.errorOccurred(error); });
    // A failed sentence gets no playback notices, and the queue moves straight on.
    startNext();
    return;
  }
  notify([](SpeechSynthesizerDelegate& d) { d.synthesisFinished(); });
  if (generation != generation_) return;  // the delegate reset the synthesiser

  const Playback playback{result.text, result.wav, RunLoop::main().now(), clip->duration()};
  playbacks_.push_back(playback);
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.2f", playback.duration.count());
  log(4, "playing " + result.wav.string() + " (" + seconds + " s)");
  AudioOutput::shared()->play(*clip);
  playbackTimer_ = RunLoop::main().after(
      playback.duration, weakCall(this, [generation](SpeechSynthesizer& self) { self.finishPlayback(generation); }));
  notify([](SpeechSynthesizerDelegate& d) { d.playbackStarted(); });
}

void SpeechSynthesizer::finishPlayback(unsigned generation) {
  if (generation != generation_) return;
  playbackTimer_.reset();
  notify([](SpeechSynthesizerDelegate& d) { d.playbackProgressChanged(100); });
  // Each notice may call `reset` on the synthesiser, so the generation is checked again before
  // going on.
  if (generation != generation_) return;
  notify([](SpeechSynthesizerDelegate& d) { d.playbackFinished(); });
  if (generation != generation_) return;
  startNext();
}

void SpeechSynthesizer::reset() {
  // Bumped first, so tasks still being posted by running work threads find a newer generation and
  // are dropped; the threads themselves run to their end, and `wavCounter_` keeps rotating.
  ++generation_;
  if (playbackTimer_) playbackTimer_->invalidate();
  playbackTimer_.reset();
  queue_.clear();
  busy_ = false;
  playbacks_.clear();
  delegate_.reset();
  logLevel_ = 1;
  apiKey_.clear();
  secretKey_.clear();
  serverTimeout_ = Seconds(10.0);
  textData_.reset();
  voiceData_.reset();
  voice_ = SpeechVoice{};
  loaded_ = false;
  engine_ = EspeakEngine::shared();
}

}  // namespace platform
