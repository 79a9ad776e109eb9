/*
 * play records the id with the main run loop's time under g_mutex, then hands any built-in clip to
 * the shared audio output. The two clips are generated once, on first lookup, at 22050 Hz.
 */
#include "platform/sound/SystemSound.h"

#include <cmath>
#include <mutex>
#include <numbers>

#include "platform/core/RunLoop.h"
#include "platform/sound/AudioOutput.h"
#include "platform/sound/Pcm.h"

namespace platform {
namespace {
std::mutex g_mutex;
std::vector<SystemSound::Play> g_history;

constexpr int kRate = 22050;

// Appends `seconds` of a tone `wave(t)` (-1 to 1), with 5 ms fades so that
// the clip starts and ends without a click.
template <typename Wave>
void appendTone(Pcm& pcm, double seconds, Wave wave) {
  // fade is 110 samples (5 ms); 0.15 s gives n = 3307, the fraction truncated.
  const int n = int(seconds * kRate), fade = kRate / 200;
  for (int i = 0; i < n; ++i) {
    const double t = double(i) / kRate;
    // The edge factor ramps from 0 to 1 over the first 110 samples and back to 0 at the last one.
    const double edge = std::min({1.0, double(i) / fade, double(n - 1 - i) / fade});
    // Peak 12000 of the 16-bit range leaves headroom.
    pcm.samples.push_back(int16_t(std::lround(12000.0 * edge * wave(t))));
  }
}

Pcm makeAlert() {
  Pcm pcm;
  pcm.sampleRate = kRate;
  // The two tones follow each other, 0.3 s in all.
  for (double freq : {1046.5, 1318.5})
    appendTone(pcm, 0.15, [=](double t) { return std::sin(2 * std::numbers::pi * freq * t); });
  return pcm;
}

Pcm makeVibration() {
  Pcm pcm;
  pcm.sampleRate = kRate;
  appendTone(pcm, 0.4, [](double t) {
    // A 160 Hz tone whose amplitude swings between 0.2 and 1.0 at 25 Hz.
    return std::sin(2 * std::numbers::pi * 160 * t) * (0.6 + 0.4 * std::sin(2 * std::numbers::pi * 25 * t));
  });
  return pcm;
}

const Pcm* clipOf(SystemSoundID id) {
  // Function statics are built once, thread-safely, on first call.
  static const Pcm alert = makeAlert();
  static const Pcm vibration = makeVibration();
  if (id == kSystemSoundAlert) return &alert;
  if (id == kSystemSoundVibrate) return &vibration;
  return nullptr;
}
}  // namespace

void SystemSound::play(SystemSoundID id) {
  {
    std::lock_guard lock(g_mutex);
    g_history.push_back({id, RunLoop::main().now()});
  }
  // Unknown ids get null here: recorded, not heard.
  if (const Pcm* clip = clipOf(id)) AudioOutput::shared()->play(*clip);
}

std::vector<SystemSound::Play> SystemSound::history() {
  std::lock_guard lock(g_mutex);
  return g_history;
}

void SystemSound::clearHistory() {
  std::lock_guard lock(g_mutex);
  g_history.clear();
}

}  // namespace platform
