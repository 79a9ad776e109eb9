#pragma once

#include <memory>

#include "platform/sound/Pcm.h"

namespace platform {

// Where the app's sounds are heard: system sounds and spoken reminders. A
// device is never required: without one, `play` does nothing and the sounds
// are only recorded by their owners (SystemSound, SpeechSynthesizer).
// `play` may be called from any thread and returns at once.
//
// The process-wide output is chosen on first use: configuration key
// BUSRIDER_AUDIO "off" gives silence (the test suite runs so), anything else
// the default device through ALSA. A front-end with a device of its own may
// install it with `setShared`.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual void play(const Pcm& pcm) = 0;

  static std::shared_ptr<AudioOutput> shared();
  static void setShared(std::shared_ptr<AudioOutput> output);
};

// Silence: for runs without sound.
class NullAudioOutput : public AudioOutput {
 public:
  void play(const Pcm&) override {}
};

}  // namespace platform
