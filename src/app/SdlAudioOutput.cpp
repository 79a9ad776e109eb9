/*
 * Plays the window front-end's sound on SDL's default audio device, opened as mono signed 16-bit
 * at the system's byte order. open starts SDL's audio subsystem and the device. If either fails,
 * it prints one line, undoes the subsystem start and returns nullptr. play resamples each clip to
 * rate_ through an SDL audio stream and queues the result, so clips sound one after another. The
 * destructor closes the device and quits the subsystem, balancing open.
 */
#include "app/SdlAudioOutput.h"

#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/Console.h"
#include "platform/core/Handle.h"
#include "platform/sound/AlsaAudioOutput.h"

namespace app {

std::shared_ptr<SdlAudioOutput> SdlAudioOutput::open() {
  // SDL's ALSA driver would let the library print its own lines first.
  platform::AlsaAudioOutput::silenceLibraryErrors();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    const std::string line =
        std::string("busrider: no sound (") + SDL_GetError() + "); reminders are shown and recorded only";
    std::fprintf(stderr, "%s\n", platform::Console::shown(line).c_str());
    return nullptr;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = 22050;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 1024;
  // rate_ is taken from the spec SDL fills in, not from the one asked for.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    const std::string line =
        std::string("busrider: no sound device (") + SDL_GetError() + "); reminders are shown and recorded only";
    std::fprintf(stderr, "%s\n", platform::Console::shown(line).c_str());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // Unpausing starts the device, so queued clips play as soon as they arrive.
  SDL_PauseAudioDevice(device, 0);
  return std::shared_ptr<SdlAudioOutput>(new SdlAudioOutput(device, have.freq));
}

SdlAudioOutput::~SdlAudioOutput() {
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::play(const platform::Pcm& pcm) {
  // An empty clip or a non-positive rate is ignored.
  if (pcm.samples.empty() || pcm.sampleRate <= 0) return;
  const platform::Handle<SDL_AudioStream, SDL_FreeAudioStream> owned(
      SDL_NewAudioStream(AUDIO_S16SYS, 1, pcm.sampleRate, AUDIO_S16SYS, 1, rate_));
  SDL_AudioStream* stream = owned.get();
  if (!stream) return;
  const int bytes = int(pcm.samples.size() * sizeof(int16_t));
  // Flushing releases the converter's held-back tail, so the whole clip is available and queued in
  // a single call.
  if (SDL_AudioStreamPut(stream, pcm.samples.data(), bytes) == 0 && SDL_AudioStreamFlush(stream) == 0) {
    std::vector<uint8_t> out(size_t(SDL_AudioStreamAvailable(stream)));
    const int got = SDL_AudioStreamGet(stream, out.data(), int(out.size()));
    if (got > 0) SDL_QueueAudio(device_, out.data(), uint32_t(got));
  }
}

}  // namespace app
