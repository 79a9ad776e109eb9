#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/speech/SpeechEngine.h"

namespace platform {

// A stand-in engine for tests: it records each sentence with the voice it was
// asked for and answers, without espeak, with a soft tone whose length is
// `perCharacter` per character of the text, or with the code set by `failWith`.
// Sentences arrive on the synthesiser's work thread; read them from any thread.
class RecordingSpeechEngine : public SpeechEngine {
 public:
  struct Sentence {
    std::string text;
    SpeechVoice voice;
  };

  explicit RecordingSpeechEngine(Seconds perCharacter = Seconds(0.25));

  int synthesize(const std::string& text, const SpeechVoice& voice, Pcm& out, const Progress& progress) override;

  // Later sentences fail with `code` (0 makes them succeed again).
  void failWith(int code);
  std::vector<Sentence> sentences() const;
  std::vector<std::string> texts() const;

 private:
  Seconds perCharacter_;
  mutable std::mutex mutex_;
  std::vector<Sentence> sentences_;
  int failure_ = 0;
};

}  // namespace platform
