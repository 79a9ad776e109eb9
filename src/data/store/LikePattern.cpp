#include "data/store/LikePattern.h"

#include <algorithm>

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

// "%" any run of characters, "_" one character, any other byte itself. The
// usual wildcard walk: on a mismatch, go back to the last "%" and let it take
// one more character.
bool wildcardMatch(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0;
  size_t star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '_') {
      ++p;
      n = nextCharacter(name, n);
    } else if (p < pattern.size() && pattern[p] == '%') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && pattern[p] == name[n]) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      resume = nextCharacter(name, resume);
      n = resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '%') ++p;
  return p == pattern.size();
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
  if (literal_) {
    pattern_ = fold(text);
  } else {
    pattern_ = (shape == Shape::Contains ? "%" : "") + fold(text) + "%";
  }
}

std::string_view LikePattern::longestRun() const {
  std::string_view best;
  const std::string_view p(pattern_);
  for (size_t i = 0; i < p.size();) {
    const size_t end = std::min(p.find_first_of("%_", i), p.size());
    if (end - i > best.size()) best = p.substr(i, end - i);
    i = end + 1;
  }
  return best;
}

bool LikePattern::matches(std::string_view foldedName) const {
  if (everything_) return true;
  if (!literal_) return wildcardMatch(pattern_, foldedName);
  if (shape_ == Shape::Prefix) return foldedName.substr(0, pattern_.size()) == pattern_;
  return foldedName.find(pattern_) != std::string_view::npos;
}

}  // namespace data
