#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/sound/Pcm.h"
#include "platform/speech/SpeechVoice.h"

namespace platform {

// What turns a sentence into sound for the SpeechSynthesizer: espeak-ng in the
// app (EspeakEngine), a recording stand-in in tests (RecordingSpeechEngine).
// `synthesize` runs on the synthesiser's work thread, one sentence at a time
// per synthesiser; an engine shared by several synthesisers guards itself.
class SpeechEngine {
 public:
  // Percent (0 to 100) of the text synthesised so far.
  using Progress = std::function<void(int)>;

  virtual ~SpeechEngine() = default;
  // Fills `out` with the spoken sentence; returns a speech code (0 done).
  virtual int synthesize(const std::string& text, const SpeechVoice& voice, Pcm& out, const Progress& progress) = 0;

 protected:
  // Characters (code points) of a UTF-8 text, the unit of progress.
  static size_t characterCount(const std::string& utf8) {
    return size_t(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (uint8_t(c) & 0xC0) != 0x80; }));
  }
};

}  // namespace platform
