#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/sound/Pcm.h"

namespace platform {

// Reads and writes RIFF/WAVE files of mono 16-bit PCM, the format of the
// speech output in the Caches folder. Pure functions; any thread.
class WavFile {
 public:
  static std::string encode(const Pcm& pcm);
  // The clip of a WAV file; absent for anything but mono or stereo 16-bit PCM
  // (stereo is mixed down), and for a truncated or malformed file.
  static std::optional<Pcm> decode(std::string_view bytes);

  // Written atomically, so that a reader never sees half a file.
  static bool write(const std::filesystem::path& path, const Pcm& pcm);
  static std::optional<Pcm> read(const std::filesystem::path& path);
};

}  // namespace platform
