#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// What the engine speaks with: the language of the text analysis and the
// voice variant, read from the two offline data files of the app's bundle, and
// the volume. The data files are small "key=value" texts ('#' starts a
// comment): the text-analysis file names `language=` (an espeak-ng language,
// "cmn" for Mandarin), the voice file names `variant=` ("f2", a female voice).
// A plain value; any thread.
struct SpeechVoice {
  std::string language = "cmn";
  std::string variant = "f2";
  int volume = 5;  // 0 (silent) to 9 (loudest)

  // Reads both files into `voice`; returns a speech code: missing path or
  // unreadable file, or a file without its key or with a value that is not a
  // plain name (letters, digits, '-', '_'), leaves `voice` as it was.
  static int load(const std::optional<std::filesystem::path>& textData,
                  const std::optional<std::filesystem::path>& voiceData, SpeechVoice& voice);
};

}  // namespace platform
