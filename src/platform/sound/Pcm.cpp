/*
 * Pcm measures its clip: duration from the sample count and rate, rms over all samples, and
 * voicedShare. voicedShare splits the clip into sampleRate/50-sample windows (20 ms) and counts
 * those whose rms exceeds the threshold.
 */
#include "platform/sound/Pcm.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {
double rmsOf(const int16_t* begin, const int16_t* end) {
  if (begin == end) return 0;
  double sum = 0;
  for (const int16_t* p = begin; p != end; ++p) sum += double(*p) * double(*p);
  return std::sqrt(sum / double(end - begin));
}
}  // namespace

Seconds Pcm::duration() const {
  // A rate of zero or less gives 0 rather than a division by zero.
  if (sampleRate <= 0) return Seconds(0);
  return Seconds(double(samples.size()) / double(sampleRate));
}

double Pcm::rms() const { return rmsOf(samples.data(), samples.data() + samples.size()); }

double Pcm::voicedShare(double threshold) const {
  // At 22050 Hz a window is 441 samples; a rate below 50 gives 1-sample windows.
  const size_t window = std::max<size_t>(1, size_t(sampleRate) / 50);
  size_t windows = 0, voiced = 0;
  for (size_t at = 0; at < samples.size(); at += window, ++windows) {
    // The last window may be shorter and is still counted.
    const size_t end = std::min(samples.size(), at + window);
    if (rmsOf(samples.data() + at, samples.data() + end) > threshold) ++voiced;
  }
  return windows == 0 ? 0.0 : double(voiced) / double(windows);
}

}  // namespace platform
