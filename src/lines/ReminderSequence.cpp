/*
 * Plays kTicks sounds one second apart, vibration when the setting is 1 and the alert sound
 * otherwise. Then, unless the voice setting is 2, it speaks the text once. start ends any running
 * timer and resets the count.
 */
#include "lines/ReminderSequence.h"

#include "platform/core/Console.h"
#include "platform/sound/SystemSound.h"
#include "platform/speech/SpeechSynthesizer.h"

namespace lines {

std::shared_ptr<ReminderSequence> ReminderSequence::shared() {
  // Made on the first call only, and the same sequence is returned after that.
  static std::shared_ptr<ReminderSequence> sequence = create();
  return sequence;
}

std::shared_ptr<ReminderSequence> ReminderSequence::create() {
  return std::shared_ptr<ReminderSequence>(new ReminderSequence());
}

void ReminderSequence::start(const std::string& text, int vibrationIndex, int voiceIndex) {
  // A running sequence would share the count and keep ticking for ever.
  if (timer_) timer_->invalidate();
  count_ = 0;
  text_ = text;
  vibrationIndex_ = vibrationIndex;
  voiceIndex_ = voiceIndex;
  timer_ = platform::Timer::scheduled(platform::Seconds(1.0), true,
                                      [self = shared_from_this()](platform::Timer&) { self->tick(); });
}

void ReminderSequence::tick() {
  platform::Console::print("vibrationIndex: " + std::to_string(vibrationIndex_));
  platform::SystemSound::play(vibrationIndex_ == 1 ? platform::kSystemSoundVibrate : platform::kSystemSoundAlert);
  // On the third tick the count goes back to 0 and the timer ends, so isRunning returns false.
  if (++count_ < kTicks) return;
  count_ = 0;
  timer_->invalidate();
  timer_.reset();
  if (voiceIndex_ == 2) return;
  const auto synthesizer = platform::SpeechSynthesizer::shared();
  if (const int code = synthesizer->speak(text_); code != 0)
    platform::Console::print(platform::SpeechSynthesizer::errorDescription(code));
}

}  // namespace lines
