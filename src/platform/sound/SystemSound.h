#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Clock.h"

namespace platform {

using SystemSoundID = uint32_t;
// The phone's vibration and its short alert sound.
inline constexpr SystemSoundID kSystemSoundVibrate = 4095;
inline constexpr SystemSoundID kSystemSoundAlert = 1007;

// Plays the platform's system sounds by id. Every play is recorded with the
// run loop's time (the virtual clock in tests), which is how tests and the demo
// see what the rider got; it is also sent to the audio output, where a
// vibration becomes a short low buzz and the alert a two-note chime (other ids
// are recorded but make no sound). Printing nothing itself: the console shows
// only what the app prints around its plays. Any thread; process-wide.
class SystemSound {
 public:
  struct Play {
    SystemSoundID id;
    Clock::Duration at;
  };

  static void play(SystemSoundID id);

  static std::vector<Play> history();
  static void clearHistory();
};

}  // namespace platform
