#pragma once

#include <memory>
#include <string>

#include "platform/core/Timer.h"

namespace lines {

// The sound half of an arrival reminder: three sounds one second apart
// (vibration when the rider's vibration setting is 1, else the alert sound),
// each after the console line "vibrationIndex: " and the setting, then the
// reminder text spoken once by the shared speech synthesiser unless the
// speech setting is 2. A refused sentence prints the synthesiser's
// description of its code.
//
// One sequence at a time: starting a reminder ends the running one, whose
// count starts again. The sequence's timer holds the sequence (not the screen)
// until its third tick, so a reminder finishes after the rider has left the
// screen, and no timer outlives the third tick. Main thread only. The app
// drives the shared sequence; tests may make their own.
class ReminderSequence : public std::enable_shared_from_this<ReminderSequence> {
 public:
  static constexpr int kTicks = 3;

  static std::shared_ptr<ReminderSequence> shared();
  static std::shared_ptr<ReminderSequence> create();

  void start(const std::string& text, int vibrationIndex, int voiceIndex);
  bool isRunning() const { return timer_ != nullptr; }
  // Ticks of the running sequence (0 when none runs).
  int count() const { return count_; }

 private:
  ReminderSequence() = default;
  void tick();

  std::shared_ptr<platform::Timer> timer_;
  int count_ = 0;
  std::string text_;
  int vibrationIndex_ = 2;
  int voiceIndex_ = 1;
};

}  // namespace lines
