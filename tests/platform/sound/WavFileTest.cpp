/*
 * Checks the WAV encoder and decoder, reading and writing WAV files on disk, and the level
 * measures of Pcm. The helpers build little-endian fields and RIFF chunks by hand, so a test can
 * place unusual or broken chunks exactly where it wants them. Round trips compare samples, sample
 * rate and duration, and malformed input must decode to no clip.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "AppTest.h"
#include "platform/sound/WavFile.h"

using platform::Pcm;
using platform::Seconds;
using platform::WavFile;

namespace {
Pcm ramp(int rate, int n) {
  Pcm pcm;
  pcm.sampleRate = rate;
  // Distinct values across the range: for n = 1001 they run from -9000 to 1000·37 − 9000 = 28000,
  // all within int16.
  for (int i = 0; i < n; ++i) pcm.samples.push_back(int16_t(i * 37 - 9000));
  return pcm;
}

std::string le16(uint16_t v) { return {char(v & 0xff), char(v >> 8)}; }
std::string le32(uint32_t v) { return le16(uint16_t(v & 0xffff)) + le16(uint16_t(v >> 16)); }

// A WAV file built chunk by chunk, for the malformed cases.
std::string fmtChunk(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits) {
  // A 16-byte PCM format body; byte rate is rate × channels × bits / 8 (16000 × 2 × 16 / 8 = 64000
  // for stereo) and block align is channels × bits / 8.
  return "fmt " + le32(16) + le16(format) + le16(channels) + le32(rate) + le32(rate * channels * bits / 8) +
         le16(uint16_t(channels * bits / 8)) + le16(bits);
}
// The RIFF size counts the 4-byte "WAVE" tag plus all chunks.
std::string riff(const std::string& chunks) { return "RIFF" + le32(uint32_t(4 + chunks.size())) + "WAVE" + chunks; }
}  // namespace

class WavFileTest : public testsupport::AppTest {};

TEST_F(WavFileTest, EncodedClipsDecodeToTheSameSamples) {
  for (int rate : {8000, 22050, 48000}) {
    SCOPED_TRACE("rate " + std::to_string(rate));
    const Pcm pcm = ramp(rate, 1001);
    const std::string bytes = WavFile::encode(pcm);
    // A 44-byte header plus 2 bytes per mono 16-bit sample.
    EXPECT_EQ(bytes.size(), 44u + 2 * 1001);
    const auto back = WavFile::decode(bytes);
    ASSERT_TRUE(back) << rate;
    EXPECT_EQ(back->sampleRate, rate);
    EXPECT_EQ(back->samples, pcm.samples);
    EXPECT_DOUBLE_EQ(back->duration().count(), 1001.0 / rate);
  }
}

TEST_F(WavFileTest, ReadsWhatOtherWritersPutAroundTheSamples) {
  const std::string data = le16(100) + le16(uint16_t(-200)) + le16(300) + le16(uint16_t(-400));
  // An odd-sized chunk before the samples is padded to an even length.
  const auto withList = WavFile::decode(
      riff(fmtChunk(1, 1, 16000, 16) + "LIST" + le32(3) + "abc" + std::string(1, '\0') + "data" + le32(8) + data));
  ASSERT_TRUE(withList);
  EXPECT_EQ(withList->samples, (std::vector<int16_t>{100, -200, 300, -400}));
  // Stereo frames are mixed down to one channel.
  const auto stereo = WavFile::decode(riff(fmtChunk(1, 2, 16000, 16) + "data" + le32(8) + data));
  ASSERT_TRUE(stereo);
  // Frames (100, −200) and (300, −400) both average to −50.
  EXPECT_EQ(stereo->samples, (std::vector<int16_t>{-50, -50}));
  // A file cut short keeps the whole samples it still holds.
  const auto cut = WavFile::decode(riff(fmtChunk(1, 1, 16000, 16) + "data" + le32(1000) + data + "x"));
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->samples.size(), 4u);
}

TEST_F(WavFileTest, MalformedFilesGiveNoClip) {
  const std::string data = "data" + le32(4) + le16(1) + le16(2);
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"not RIFF", "RIFX" + le32(4) + "WAVE"},
      {"not WAVE", riff("").replace(8, 4, "AVI ")},
      {"no chunks", riff("")},
      {"samples before format", riff(data + fmtChunk(1, 1, 8000, 16))},
      {"8-bit", riff(fmtChunk(1, 1, 8000, 8) + data)},
      {"float", riff(fmtChunk(3, 1, 8000, 16) + data)},
      {"six channels", riff(fmtChunk(1, 6, 8000, 16) + data)},
      {"rate 0", riff(fmtChunk(1, 1, 0, 16) + data)},
      {"short format chunk", riff("fmt " + le32(8) + le16(1) + le16(1) + le32(8000))},
      {"chunk size past the end", riff("junk" + le32(0xFFFFFFF0u) + "x")},
  };
  for (const auto& c : cases) EXPECT_FALSE(WavFile::decode(c.bytes)) << c.name;
}

TEST_F(WavFileTest, FilesAreWrittenWholeAndReadBack) {
  const auto path = home_ / "clip.wav";
  const Pcm pcm = ramp(22050, 22050);
  ASSERT_TRUE(WavFile::write(path, pcm));
  const auto back = WavFile::read(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->samples, pcm.samples);
  EXPECT_FALSE(WavFile::read(home_ / "missing.wav"));
  // A file in a folder that does not exist cannot be written, and write reports it.
  EXPECT_FALSE(WavFile::write(home_ / "no-such-folder" / "clip.wav", pcm));
}

TEST_F(WavFileTest, LevelsTellSoundFromSilence) {
  Pcm pcm;
  pcm.sampleRate = 1000;
  pcm.samples.assign(1000, 0);
  EXPECT_EQ(pcm.rms(), 0);
  EXPECT_EQ(pcm.voicedShare(10), 0);
  // The second half is a full-scale square wave.
  for (size_t i = 500; i < 1000; ++i) pcm.samples[i] = (i % 2) ? 10000 : -10000;
  // Half the clip at ±10000: mean square 0.5 × 10000² gives an RMS of 10000/√2, about 7071.
  EXPECT_NEAR(pcm.rms(), 10000 / std::sqrt(2.0), 1);
  // With 1000 as the argument, the silent half does not count and the square-wave half does,
  // giving 0.5.
  EXPECT_DOUBLE_EQ(pcm.voicedShare(1000), 0.5);
  // An empty clip gives zero for every measure.
  EXPECT_EQ(Pcm{}.rms(), 0);
  EXPECT_EQ(Pcm{}.voicedShare(1), 0);
  EXPECT_EQ(Pcm{}.duration(), Seconds(0));
}
