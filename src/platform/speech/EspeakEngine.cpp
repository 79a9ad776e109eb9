#include "platform/speech/EspeakEngine.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>

#include "platform/speech/SpeechError.h"

namespace platform {
namespace {
// One sentence being synthesised, reached from espeak's callback.
struct Job {
  Pcm* out;
  const SpeechEngine::Progress* progress;
  size_t characters;
  int lastPercent = -1;
};

int collect(short* wav, int samples, espeak_EVENT* events) {
  auto* job = static_cast<Job*>(events ? events->user_data : nullptr);
  if (!job) return 0;
  if (wav && samples > 0) job->out->samples.insert(job->out->samples.end(), wav, wav + samples);
  for (espeak_EVENT* e = events; e->type != espeakEVENT_LIST_TERMINATED; ++e) {
    if (e->type != espeakEVENT_WORD && e->type != espeakEVENT_SENTENCE) continue;
    // Positions count characters from 1; 100 is left for the end of the sentence.
    const int percent = int(
        std::min<size_t>(99, size_t(std::max(0, e->text_position - 1)) * 100 / std::max<size_t>(1, job->characters)));
    if (percent > job->lastPercent && *job->progress) {
      job->lastPercent = percent;
      (*job->progress)(percent);
    }
  }
  return 0;  // go on
}
}  // namespace

std::shared_ptr<EspeakEngine> EspeakEngine::shared() {
  static std::shared_ptr<EspeakEngine> engine(new EspeakEngine());
  return engine;
}

int EspeakEngine::synthesize(const std::string& text, const SpeechVoice& voice, Pcm& out, const Progress& progress) {
  std::lock_guard lock(mutex_);
  if (sampleRate_ == 0) {
    // DONT_EXIT: a broken data folder must not end the app.
    sampleRate_ = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (sampleRate_ <= 0)
      sampleRate_ = -1;
    else
      espeak_SetSynthCallback(collect);
  }
  if (sampleRate_ < 0) return kSpeechEngineInitFailed;

  const std::string name = voice.language + "+" + voice.variant;
  if (espeak_SetVoiceByName(name.c_str()) != EE_OK) return kSpeechVoiceUnavailable;
  espeak_SetParameter(espeakVOLUME, 20 * std::clamp(voice.volume, 0, 9), 0);

  out.sampleRate = sampleRate_;
  out.samples.clear();
  Job job{&out, &progress, characterCount(text)};
  const espeak_ERROR rc =
      espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &job);
  if (rc != EE_OK || out.samples.empty()) return kSpeechSynthesisFailed;
  // espeak may end a message without an event of its own.
  if (job.lastPercent < 100 && progress) progress(100);
  return kSpeechOk;
}

}  // namespace platform
