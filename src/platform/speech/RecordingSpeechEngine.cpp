/*
 * synthesize records the text and voice under the mutex and returns the code set by failWith.
 * Otherwise it answers with an 8 kHz, 440 Hz tone lasting perCharacter for each code point and
 * reports progress 50 then 100. sentences() and texts() copy the record under the same mutex.
 */
#include "platform/speech/RecordingSpeechEngine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

RecordingSpeechEngine::RecordingSpeechEngine(Seconds perCharacter) : perCharacter_(perCharacter) {}

int RecordingSpeechEngine::synthesize(const std::string& text, const SpeechVoice& voice, Pcm& out,
                                      const Progress& progress) {
  int failure;
  {
    std::lock_guard lock(mutex_);
    sentences_.push_back({text, voice});
    // The failure code is read under the same lock, so a failing sentence is still recorded.
    failure = failure_;
  }
  if (failure != 0) return failure;
  const size_t characters = characterCount(text);
  out.sampleRate = 8000;
  // With the default 0.25 s, 12 characters give 0.25 × 12 × 8000 = 24000 samples; empty text gives
  // none.
  const size_t n = size_t(std::lround(perCharacter_.count() * double(characters) * out.sampleRate));
  out.samples.resize(n);
  for (size_t i = 0; i < n; ++i)
    out.samples[i] = int16_t(2000 * std::sin(2 * std::numbers::pi * 440 * double(i) / out.sampleRate));
  // Progress is reported only on success.
  if (progress) {
    progress(50);
    progress(100);
  }
  return 0;
}

void RecordingSpeechEngine::failWith(int code) {
  std::lock_guard lock(mutex_);
  failure_ = code;
}

std::vector<RecordingSpeechEngine::Sentence> RecordingSpeechEngine::sentences() const {
  std::lock_guard lock(mutex_);
  return sentences_;
}

std::vector<std::string> RecordingSpeechEngine::texts() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const auto& s : sentences_) out.push_back(s.text);
  return out;
}

}  // namespace platform
