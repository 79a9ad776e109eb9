#pragma once

#include <memory>
#include <string>

#include "platform/sound/AudioOutput.h"

namespace platform {

// The default sound device through ALSA ("default", which desktop sound
// servers also answer). Each clip plays on a short work thread of its own
// ("audio:") that opens the device, writes the clip and closes it again, so
// clips overlap where the device mixes. When the device cannot be opened, one
// line on standard error says so, once per output, and later clips are dropped
// at once. Any thread; owned through AudioOutput::shared.
class AlsaAudioOutput : public AudioOutput {
 public:
  explicit AlsaAudioOutput(std::string device = "default");
  void play(const Pcm& pcm) override;
  // False once the device has failed to open.
  bool available() const;
  // Stops the ALSA library from printing its own error lines on standard
  // error (a machine without a sound device gets several for one attempt):
  // the outputs say what failed in one line of their own. For any user of
  // ALSA in the process (SDL too); call before the first attempt.
  static void silenceLibraryErrors();

 private:
  struct State;
  // Shared with the playing threads, which may outlive the output.
  std::shared_ptr<State> state_;
};

}  // namespace platform
