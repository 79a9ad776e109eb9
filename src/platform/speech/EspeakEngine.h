#pragma once

#include <memory>
#include <mutex>

#include "platform/speech/SpeechEngine.h"

namespace platform {

// The on-device speech engine: espeak-ng with its own language data (Debian
// espeak-ng-data), synthesising into memory. espeak-ng keeps one global state
// per process, so there is one engine object, and sentences are synthesised
// one after another under its lock; the library is set up on the first
// sentence (about 0.1 s), on the work thread that asks. Process-wide.
class EspeakEngine : public SpeechEngine {
 public:
  static std::shared_ptr<EspeakEngine> shared();

  int synthesize(const std::string& text, const SpeechVoice& voice, Pcm& out, const Progress& progress) override;

 private:
  EspeakEngine() = default;

  std::mutex mutex_;
  int sampleRate_ = 0;  // 0 before set-up, -1 after a failed set-up
};

}  // namespace platform
