#pragma once

#include <cstdint>
#include <memory>

#include "platform/sound/AudioOutput.h"

namespace app {

// The window front-end's sound: system sounds and spoken reminders played on
// the default audio device through SDL. Clips are converted to the device's
// rate and queued, so they play one after the other. `play` may be called
// from any thread. Made once by main() when the window opens and installed
// as the shared audio output; the device closes with the last owner.
class SdlAudioOutput : public platform::AudioOutput {
 public:
  // Opens the default device; nullptr, after one line on standard error,
  // when there is none.
  static std::shared_ptr<SdlAudioOutput> open();
  ~SdlAudioOutput() override;
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  void play(const platform::Pcm& pcm) override;
  int deviceRate() const { return rate_; }

 private:
  SdlAudioOutput(uint32_t device, int rate) : device_(device), rate_(rate) {}
  uint32_t device_;
  int rate_;
};

}  // namespace app
