#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/Utf8.h"

namespace data {

// A typed search text as SQLite's LIKE reads it inside the two patterns of
// the search screens: "%text%" (a stop name that contains the text) and
// "text%" (a line name that begins with it). "%" in the text stands for any
// run of characters, "_" for one character, ASCII letters match either case
// and every other character only itself, with no escape character: exactly
// LIKE's rules, so that a search in memory finds the very names the database
// would. Texts that LIKE treats in ways of its own (a NUL character, bytes
// that are not UTF-8, a pattern over SQLite's length limit) are not
// `usable()`: the caller asks the database instead.
//
// Names to match must be valid UTF-8 without NUL, folded with `fold()`.
// A plain value; any thread.
class LikePattern {
 public:
  enum class Shape { Contains, Prefix };

  LikePattern(std::string_view text, Shape shape);

  bool usable() const { return usable_; }
  // True when every name matches (the text is empty or only "%").
  bool matchesEverything() const { return everything_; }
  // True when the text holds no wildcard: it is then `literal()`, folded.
  bool isLiteral() const { return literal_; }
  const std::string& literal() const { return pattern_; }
  // The longest run of the text without wildcards, folded: a name can only
  // match when it holds that run (empty when the text is wildcards only).
  std::string_view longestRun() const;
  // How many characters a name needs at least: one per "_" and one per
  // character of the runs between wildcards.
  size_t leastCharacters() const { return leastCharacters_; }

  // Whether the folded name matches.
  bool matches(std::string_view foldedName) const;

  // ASCII capitals made small, every other byte kept: LIKE's sense of case.
  static std::string fold(std::string_view text) { return platform::Utf8::foldedAscii(text); }
  static char fold(char c) { return platform::Utf8::foldAscii(c); }

 private:
  bool usable_ = false;
  bool everything_ = false;
  bool literal_ = false;
  Shape shape_;
  std::string pattern_;  // the whole pattern, folded, wildcards included
  size_t leastCharacters_ = 0;
};

}  // namespace data
