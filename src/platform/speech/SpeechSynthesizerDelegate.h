#pragma once

#include "platform/speech/SpeechError.h"

namespace platform {

// What a speech synthesiser tells its delegate, on the main thread, through the
// run loop (never inside the call that asked for speech). For each sentence,
// in this order:
//   synthesisStarted, bufferProgressChanged (rising, ending at 100),
//   synthesisFinished, playbackStarted, playbackProgressChanged(100),
//   playbackFinished
// or, when the sentence cannot be spoken, synthesisStarted followed by
// errorOccurred (code and description) and nothing more for that sentence.
// Sentences follow one another; the next starts after the last one's end.
// The synthesiser has no pause control, so it never sends playbackPaused or
// playbackResumed; they belong to the interface a delegate implements. Every
// notice does nothing unless overridden.
class SpeechSynthesizerDelegate {
 public:
  virtual ~SpeechSynthesizerDelegate() = default;
  virtual void synthesisStarted() {}
  virtual void synthesisFinished() {}
  virtual void playbackStarted() {}
  virtual void bufferProgressChanged(int /*percent*/) {}
  virtual void playbackProgressChanged(int /*percent*/) {}
  virtual void playbackPaused() {}
  virtual void playbackResumed() {}
  virtual void playbackFinished() {}
  virtual void errorOccurred(const SpeechError& /*error*/) {}
};

}  // namespace platform
