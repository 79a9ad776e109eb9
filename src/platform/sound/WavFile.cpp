/*
 * encode writes a 44-byte little-endian RIFF header for mono 16-bit PCM, followed by the samples.
 * decode walks the chunks after the 12-byte RIFF/WAVE header. It checks "fmt ", then reads "data"
 * and averages stereo frames to mono. write and read pass the bytes through AppFolders.
 */
#include "platform/sound/WavFile.h"

#include <cstring>

#include "platform/core/AppFolders.h"

namespace platform {
namespace {
void put16(std::string& out, uint16_t v) {
  out.push_back(char(v & 0xff));
  out.push_back(char(v >> 8));
}
void put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xff));
}
// Little-endian: the low byte comes first.
uint16_t get16(std::string_view b, size_t at) { return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8)); }
uint32_t get32(std::string_view b, size_t at) { return uint32_t(get16(b, at)) | (uint32_t(get16(b, at + 2)) << 16); }
}  // namespace

std::string WavFile::encode(const Pcm& pcm) {
  // Two bytes per sample: 1000 samples give 2000 data bytes and a RIFF size of 2036.
  const uint32_t dataBytes = uint32_t(pcm.samples.size() * 2);
  const uint32_t rate = uint32_t(pcm.sampleRate);
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  // The RIFF size counts everything after these first 8 bytes: 36 header bytes plus the data.
  put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 1);  // mono
  put32(out, rate);
  // Byte rate is rate times the 2-byte frame, for example 22050 gives 44100.
  put32(out, rate * 2);
  put16(out, 2);
  put16(out, 16);
  out += "data";
  put32(out, dataBytes);
  for (int16_t s : pcm.samples) put16(out, uint16_t(s));
  return out;
}

std::optional<Pcm> WavFile::decode(std::string_view b) {
  // Anything shorter than the RIFF/WAVE preamble is rejected before any read.
  if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") return std::nullopt;
  std::optional<uint16_t> channels;
  uint32_t rate = 0;
  // Walk the chunks; "fmt " must come before "data", other chunks are skipped.
  for (size_t at = 12; at + 8 <= b.size();) {
    const std::string_view id = b.substr(at, 4);
    const uint32_t size = get32(b, at + 4);
    const size_t body = at + 8;
    if (id == "fmt ") {
      // The 16 fmt bytes are bounds-checked before any field is read.
      if (size < 16 || body + 16 > b.size()) return std::nullopt;
      const uint16_t format = get16(b, body), bits = get16(b, body + 14);
      channels = get16(b, body + 2);
      rate = get32(b, body + 4);
      if (format != 1 || bits != 16 || (*channels != 1 && *channels != 2) || rate == 0 || rate > 384000)
        return std::nullopt;
    } else if (id == "data") {
      // A data chunk before any fmt chunk is rejected.
      if (!channels) return std::nullopt;
      // A size past the end (a file cut short while written) keeps what is there.
      const size_t bytes = std::min<size_t>(size, b.size() - body);
      // A frame is 2 bytes for mono or 4 for stereo.
      const size_t frame = size_t(*channels) * 2;
      Pcm pcm;
      pcm.sampleRate = int(rate);
      pcm.samples.reserve(bytes / frame);
      // A trailing partial frame is left out.
      for (size_t p = body; p + frame <= body + bytes; p += frame) {
        int sum = 0;
        // Summing in int avoids overflow: stereo 1000 and -200 sum to 800 and give 400.
        for (size_t c = 0; c < *channels; ++c) sum += int16_t(get16(b, p + 2 * c));
        pcm.samples.push_back(int16_t(sum / int(*channels)));
      }
      return pcm;
    }
    // For an odd size such as 7, the next chunk starts at body + 8.
    at = body + size + (size & 1);       // chunks are padded to an even length
    if (at < body) return std::nullopt;  // size overflow
  }
  // A file without a data chunk gives nothing.
  return std::nullopt;
}

bool WavFile::write(const std::filesystem::path& path, const Pcm& pcm) {
  return AppFolders::writeAtomically(path, encode(pcm));
}

std::optional<Pcm> WavFile::read(const std::filesystem::path& path) {
  const auto bytes = AppFolders::readFile(path);
  if (!bytes) return std::nullopt;
  return decode(*bytes);
}

}  // namespace platform
