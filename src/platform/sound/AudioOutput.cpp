/*
 * shared() creates the process-wide output on first use under g_mutex: silence when BUSRIDER_AUDIO
 * is "off", the ALSA default device otherwise. setShared replaces it for later calls, while
 * holders of the earlier output keep it.
 */
#include "platform/sound/AudioOutput.h"

#include <mutex>

#include "platform/core/Config.h"
#include "platform/sound/AlsaAudioOutput.h"

namespace platform {
namespace {
std::mutex g_mutex;
std::shared_ptr<AudioOutput> g_output;
}  // namespace

std::shared_ptr<AudioOutput> AudioOutput::shared() {
  std::lock_guard lock(g_mutex);
  if (!g_output) {
    if (Config::instance().get("BUSRIDER_AUDIO") == "off")
      g_output = std::make_shared<NullAudioOutput>();
    else
      g_output = std::make_shared<AlsaAudioOutput>();
  }
  return g_output;
}

void AudioOutput::setShared(std::shared_ptr<AudioOutput> output) {
  std::lock_guard lock(g_mutex);
  // Setting null makes the next shared() choose again from the configuration.
  g_output = std::move(output);
}

}  // namespace platform
