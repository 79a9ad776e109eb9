#include "data/store/LikePattern.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/core/Utf8.h"

namespace data {
namespace {

// SQLite refuses longer patterns ("LIKE or GLOB pattern too complex").
constexpr size_t kMaxPatternBytes = 50000;

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Past one whole UTF-8 character from `i`.
size_t nextCharacter(std::string_view s, size_t i) {
  ++i;
  while (i < s.size() && isContinuation(s[i])) ++i;
  return i;
}

// The bits below bit `n` (every bit from 64 on).
uint64_t lowBits(size_t n) { return n >= 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1; }

// Bit i set where byte i of the `length` bytes from `p` on is `c` (bits
// past `length` may be set too: the bytes after the name); the 64 bytes from
// `p` on are readable.
uint64_t placesOf(const char* p, size_t length, char c) {
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(c);
  uint64_t places = 0;
  for (size_t block = 0; block * 16 < length; ++block) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + block * 16));
    places |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)))} << (block * 16);
  }
  return places;
#else
  uint64_t places = 0;
  for (size_t i = 0; i < length; ++i) places |= uint64_t{p[i] == c} << i;
  return places;
#endif
}

bool asciiOnly(std::string_view bytes) {
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

LikePattern::LikePattern(std::string_view text, Shape shape) : shape_(shape) {
  const size_t patternBytes = text.size() + (shape == Shape::Contains ? 2 : 1);
  usable_ =
      patternBytes <= kMaxPatternBytes && text.find('\0') == std::string_view::npos && platform::Utf8::isValid(text);
  everything_ = text.find_first_not_of('%') == std::string_view::npos;
  literal_ = text.find_first_of("%_") == std::string_view::npos;
  for (char c : text)
    if (c != '%' && !isContinuation(c)) ++leastCharacters_;
  const std::string folded = fold(text);
  if (literal_) pattern_ = folded;
  anchored_ = shape == Shape::Prefix && !folded.empty() && folded[0] != '%';
  // The runs between "%" signs; several "%" in a row are one. A run of "_"
  // alone asks for so many characters before the next run, or after the
  // last: it joins that run ("%_%_%a" is "%__a", "a%_%" is "a_%"), so that
  // each run holds a plain byte and a name is read once whatever the text.
  size_t pendingBlanks = 0;
  for (size_t i = 0; i <= folded.size();) {
    const size_t end = std::min(folded.find('%', i), folded.size());
    if (end > i) {
      Run run{folded.substr(i, end - i), 0};
      while (run.blanks < run.items.size() && run.items[run.blanks] == '_') ++run.blanks;
      if (run.blanks == run.items.size()) {
        // A first run of "_" alone held at the start only asks for as many
        // characters before the next run.
        if (runs_.empty()) anchored_ = false;
        pendingBlanks += run.blanks;
      } else {
        run.items.insert(0, pendingBlanks, '_');
        run.blanks += pendingBlanks;
        pendingBlanks = 0;
        runs_.push_back(std::move(run));
      }
    }
    i = end + 1;
  }
  if (pendingBlanks > 0) {
    if (runs_.empty())
      runs_.push_back(Run{std::string(pendingBlanks, '_'), pendingBlanks});
    else
      runs_.back().items.append(pendingBlanks, '_');
  }
  for (char c : folded)
    if (c != '%' && c != '_') plain_ += c;
  planBits();
  // "%text%" of a text that is one run without "_" between its "%" signs
  // ("A%", "%A") finds the names that contain the run: a plain text.
  if (shape == Shape::Contains && runs_.size() == 1 && runs_[0].blanks == 0 &&
      runs_[0].items.find('_') == std::string::npos) {
    literal_ = true;
    pattern_ = runs_[0].items;
  }
}

bool LikePattern::fitsAt(const Run& run, size_t item, std::string_view name, size_t at, size_t& end) {
  for (; item < run.items.size(); ++item) {
    if (at >= name.size()) return false;
    const char c = run.items[item];
    if (c == '_') {
      at = nextCharacter(name, at);
    } else if (name[at] == c) {
      ++at;
    } else {
      return false;
    }
  }
  end = at;
  return true;
}

bool LikePattern::find(const Run& run, std::string_view name, size_t from, size_t& end) {
  if (run.blanks == run.items.size()) return fitsAt(run, 0, name, from, end);
  // The places where the run's first plain byte lies, in order, each after
  // at least as many bytes as the run has "_" before it. That byte begins a
  // character (it begins one in the text), so each such place is one.
  const char first = run.items[run.blanks];
  for (size_t at = from + run.blanks; at < name.size(); ++at) {
    const void* hit = std::memchr(name.data() + at, first, name.size() - at);
    if (!hit) return false;
    at = static_cast<size_t>(static_cast<const char*>(hit) - name.data());
    // The run starts `blanks` characters before: they must lie after `from`.
    size_t start = at;
    size_t back = 0;
    for (; back < run.blanks && start > from; ++back) {
      --start;
      while (start > from && isContinuation(name[start])) --start;
    }
    if (back == run.blanks && fitsAt(run, run.blanks + 1, name, at + 1, end)) return true;
  }
  return false;
}

void LikePattern::planBits() {
  // A plain byte that is not ASCII lies in no ASCII name: no plan.
  for (char c : plain_)
    if (static_cast<unsigned char>(c) >= 0x80) return;
  if (runs_.size() > kBitRuns) return;
  size_t items = 0;
  for (const Run& run : runs_) {
    if (run.items.size() > kShortName) return;
    BitRun& bits = bitRuns_[bitRunCount_++];
    bits.length = static_cast<uint8_t>(run.items.size());
    for (size_t i = 0; i < run.items.size(); ++i) {
      if (run.items[i] == '_') continue;
      const auto* known = std::find(bitBytes_, bitBytes_ + bitByteCount_, run.items[i]);
      if (known == bitBytes_ + bitByteCount_) {
        if (bitByteCount_ == kBitBytes) return;
        bitBytes_[bitByteCount_++] = run.items[i];
      }
      if (items == kBitItems) return;
      bitItems_[items++] = {static_cast<uint8_t>(i), static_cast<uint8_t>(known - bitBytes_)};
      ++bits.items;
    }
  }
  bitPlan_ = true;
}

bool LikePattern::matchesShortAscii(const char* name, size_t length) const {
  if (everything_) return true;
  // A byte a character: a name shorter than the text's characters holds no match.
  if (length < leastCharacters_) return false;
  if (!bitPlan_) {
    // A byte that is not ASCII lies in no such name; a longer text is read byte by byte.
    return asciiOnly(plain_) && matches(std::string_view(name, length));
  }
  // Where each distinct byte of the text lies in the name.
  uint64_t places[kBitBytes];
  for (size_t d = 0; d < bitByteCount_; ++d) places[d] = placesOf(name, length, bitBytes_[d]);
  // Each run at the first place from `at` on where each of its plain bytes
  // lies at its distance from the run's start ("_" takes any byte: ASCII
  // only); a place is one where the whole run lies within the name, so no
  // bit past its end is read.
  size_t at = 0;
  const BitItem* item = bitItems_;
  for (size_t r = 0; r < bitRunCount_; ++r) {
    const BitRun& run = bitRuns_[r];
    if (run.length > length - at) return false;
    uint64_t starts = lowBits(length - run.length + 1) & ~lowBits(at);
    if (r == 0 && anchored_) starts &= 1;
    for (const BitItem* end = item + run.items; item != end; ++item) starts &= places[item->byte] >> item->offset;
    if (!starts) return false;
    at = static_cast<size_t>(std::countr_zero(starts)) + run.length;
  }
  return true;
}

bool LikePattern::matches(std::string_view foldedName) const {
  if (everything_) return true;
  if (literal_) {
    if (shape_ == Shape::Prefix) return foldedName.substr(0, pattern_.size()) == pattern_;
    return foldedName.find(pattern_) != std::string_view::npos;
  }
  size_t at = 0;
  for (size_t i = 0; i < runs_.size(); ++i) {
    size_t end = 0;
    if (i == 0 && anchored_ ? !fitsAt(runs_[i], 0, foldedName, 0, end) : !find(runs_[i], foldedName, at, end))
      return false;
    at = end;
  }
  return true;
}

}  // namespace data
