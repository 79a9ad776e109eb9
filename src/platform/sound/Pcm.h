#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Clock.h"

namespace platform {

// A clip of mono 16-bit sound: what the speech engine writes, what a WAV file
// holds and what the audio output plays. A plain value; copies are independent.
struct Pcm {
  int sampleRate = 22050;
  std::vector<int16_t> samples;

  Seconds duration() const;
  // Root mean square of the samples, 0 to 32767 (0 for no samples).
  double rms() const;
  // Share of 20 ms windows whose level lies above `threshold` (0 to 1).
  double voicedShare(double threshold) const;
};

}  // namespace platform
