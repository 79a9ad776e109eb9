/*
 * Each play hands a copy of the clip and the shared State to a detached thread. That thread opens
 * the ALSA device and sets S16 interleaved mono at the clip's rate, with resampling allowed and
 * 0.1 s latency. It then writes every frame and drains. A failed open or set-up sets missing,
 * which play() and available() read; reported lets only one thread print the line.
 */
#include "platform/sound/AlsaAudioOutput.h"

#include <alsa/asoundlib.h>

#include <atomic>
#include <iostream>

#include "platform/core/Handle.h"
#include "platform/core/Thread.h"

namespace platform {
namespace {
// ALSA's own messages would print several lines per failed open; the output
// reports a missing device itself, once.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

using PcmHandle = Handle<snd_pcm_t, snd_pcm_close>;
}  // namespace

void AlsaAudioOutput::silenceLibraryErrors() { snd_lib_error_set_handler(quietAlsa); }

struct AlsaAudioOutput::State {
  std::string device;
  std::atomic<bool> missing{false};
  std::atomic<bool> reported{false};

  void play(const Pcm& pcm) {
    snd_pcm_t* raw = nullptr;
    int rc = snd_pcm_open(&raw, device.c_str(), SND_PCM_STREAM_PLAYBACK, 0);
    // The handle closes the device on every return path; it holds null when the open failed.
    PcmHandle handle(rc < 0 ? nullptr : raw);
    if (rc >= 0)
      rc = snd_pcm_set_params(raw, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, unsigned(pcm.sampleRate), 1,
                              100000);
    if (rc < 0) {
      missing = true;
      if (!reported.exchange(true))
        std::cerr << "audio: no sound device (" << snd_strerror(rc) << "); sounds and speech are recorded but not heard"
                  << std::endl;
      return;
    }
    const int16_t* at = pcm.samples.data();
    snd_pcm_uframes_t left = pcm.samples.size();
    while (left > 0) {
      snd_pcm_sframes_t n = snd_pcm_writei(raw, at, left);
      // Recovery with silent set handles an underrun or suspend; a 0 result makes the loop write
      // again from the same place.
      if (n < 0) n = snd_pcm_recover(raw, int(n), 1);
      if (n < 0) return;  // the device went away mid-clip: the rest is dropped
      at += n;
      // The clip is mono, so frames written equal samples consumed.
      left -= snd_pcm_uframes_t(n);
    }
    snd_pcm_drain(raw);
  }
};

AlsaAudioOutput::AlsaAudioOutput(std::string device) : state_(std::make_shared<State>()) {
  state_->device = std::move(device);
  silenceLibraryErrors();
}

bool AlsaAudioOutput::available() const { return !state_->missing; }

void AlsaAudioOutput::play(const Pcm& pcm) {
  // Once the device is missing, clips return at once without starting a thread.
  if (state_->missing || pcm.samples.empty()) return;
  // The clip and state are captured by value, so the thread needs neither the caller's data nor
  // the output object.
  Thread::detachNew("audio:", [state = state_, pcm] { state->play(pcm); });
}

}  // namespace platform
