#include "platform/speech/SpeechVoice.h"

#include <sstream>

#include "platform/core/AppFolders.h"
#include "platform/speech/SpeechError.h"

namespace platform {
namespace {
// The value of `key` in a data file: absent when the file is missing or has
// no such key; an empty text when the value is not a plain name.
std::optional<std::string> valueOf(const std::filesystem::path& file, const std::string& key, int& code) {
  const auto text = AppFolders::readFile(file);
  if (!text) {
    code = kSpeechOfflineDataMissing;
    return std::nullopt;
  }
  std::istringstream in(*text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind(key + "=", 0) != 0) continue;
    std::string value = line.substr(key.size() + 1);
    // The value becomes part of an engine voice name: plain names only.
    const bool plain = !value.empty() && value.size() <= 32 &&
                       value.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_") ==
                           std::string::npos;
    if (plain) return value;
    break;
  }
  code = kSpeechOfflineDataInvalid;
  return std::nullopt;
}
}  // namespace

int SpeechVoice::load(const std::optional<std::filesystem::path>& textData,
                      const std::optional<std::filesystem::path>& voiceData, SpeechVoice& voice) {
  if (!textData || !voiceData) return kSpeechOfflineDataMissing;
  int code = kSpeechOk;
  const auto language = valueOf(*textData, "language", code);
  if (!language) return code;
  const auto variant = valueOf(*voiceData, "variant", code);
  if (!variant) return code;
  voice.language = *language;
  voice.variant = *variant;
  return kSpeechOk;
}

}  // namespace platform
