#pragma once

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Timer.h"
#include "platform/speech/SpeechEngine.h"
#include "platform/speech/SpeechError.h"
#include "platform/speech/SpeechSynthesizerDelegate.h"
#include "platform/speech/SpeechVoice.h"

namespace platform {

// The app's speech synthesiser: set up once by the screen that speaks (log
// level, delegate, keys, server time-out, offline data files, volume, engine
// load), then asked to speak one sentence at a time. `speak` answers at once
// with a code; the sentence is synthesised on a work thread ("synthesize:")
// into a WAV file under Caches/speech/, then "played": the playback is recorded
// with its start on the run loop's clock and lasts as long as the WAV, and it
// is sent to the audio output, which is heard only when a device is present.
// The delegate's notices arrive on the main thread in the order
// SpeechSynthesizerDelegate documents. Sentences asked for while one is under
// way wait their turn.
//
// The delegate is held weakly: a delegate that is gone gets nothing, and the
// notices go to whichever delegate is set when they are delivered. The keys
// are kept for an online service the offline engine does not need, and are
// never printed or logged. The log (standard error, prefix "speech: ") shows
// errors from level 1, set-up from level 3 and every sentence from level 4.
//
// Main thread only. The app uses `shared()`, which lives as long as the
// process; tests may make their own and swap in a RecordingSpeechEngine.
class SpeechSynthesizer : public std::enable_shared_from_this<SpeechSynthesizer> {
 public:
  enum class Param { Volume = 5 };
  struct Playback {
    std::string text;
    std::filesystem::path wav;
    Clock::Duration startedAt{0};
    Seconds duration{0};
  };
  // Longest sentence accepted, in bytes of UTF-8.
  static constexpr size_t kMaxTextBytes = 1024;
  // WAV files kept under Caches/speech/ (the oldest is overwritten).
  static constexpr int kWavSlots = 4;

  static std::shared_ptr<SpeechSynthesizer> shared();
  // A synthesiser of its own; without an engine, espeak-ng.
  static std::shared_ptr<SpeechSynthesizer> create(std::shared_ptr<SpeechEngine> engine = nullptr);

  void setLogLevel(int level);
  void setDelegate(std::weak_ptr<SpeechSynthesizerDelegate> delegate);
  void setApiKey(const std::string& apiKey, const std::string& secretKey);
  void setServerTimeout(Seconds timeout);
  // Absent paths stand for missing files; `loadEngine` then fails.
  void setOfflineDataPaths(std::optional<std::filesystem::path> textData,
                           std::optional<std::filesystem::path> voiceData);
  // Volume takes 0 to 9; other values are refused (kSpeechInvalidParam).
  int setParam(Param param, int value);
  // Reads the offline data files; until it succeeds, `speak` is refused.
  int loadEngine();
  // 0 when the sentence is accepted; then the delegate hears how it goes.
  int speak(const std::string& text);
  static std::string errorDescription(int code) { return speechErrorDescription(code); }

  void setEngine(std::shared_ptr<SpeechEngine> engine);
  // What was played, oldest first.
  const std::vector<Playback>& playbacks() const { return playbacks_; }
  // No sentence under way or waiting.
  bool isIdle() const { return !busy_ && queue_.empty(); }
  bool hasKeys() const { return !apiKey_.empty() && !secretKey_.empty(); }
  Seconds serverTimeout() const { return serverTimeout_; }
  int logLevel() const { return logLevel_; }
  const SpeechVoice& voice() const { return voice_; }

  // Back to a freshly made synthesiser with espeak-ng (tests); sentences under
  // way are dropped without further notices.
  void reset();

 private:
  struct Result;
  explicit SpeechSynthesizer(std::shared_ptr<SpeechEngine> engine);
  void startNext();
  void finishSynthesis(unsigned generation, Result result);
  void finishPlayback(unsigned generation);
  template <typename Notice>
  void notify(Notice notice);
  void log(int level, const std::string& line) const;
  std::filesystem::path nextWavPath();

  std::shared_ptr<SpeechEngine> engine_;
  std::weak_ptr<SpeechSynthesizerDelegate> delegate_;
  int logLevel_ = 1;
  std::string apiKey_, secretKey_;
  Seconds serverTimeout_{10.0};
  std::optional<std::filesystem::path> textData_, voiceData_;
  SpeechVoice voice_;
  bool loaded_ = false;

  std::deque<std::string> queue_;
  bool busy_ = false;
  unsigned generation_ = 0;  // sentences of an earlier generation were dropped by reset()
  unsigned wavCounter_ = 0;
  std::shared_ptr<Timer> playbackTimer_;
  std::vector<Playback> playbacks_;
};

}  // namespace platform
