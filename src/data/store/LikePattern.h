#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
// The text is kept as its runs between the "%" signs, each run a fixed
// number of characters; a name matches when the runs lie in it one after
// another in order, each taken at the first place it fits (the first run at
// the start of the name for "text%"). Taking each at its first place never
// loses a match that a later place would give, so a name is read once from
// its start to its end, never again from an earlier place.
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
  // True when the pattern asks for one plain text: the text holds no
  // wildcard, or for "%text%" only "%" signs around one run ("A%" finds the
  // names that contain "a").
  bool isLiteral() const { return literal_; }
  // The text's bytes without its wildcards, folded: a matching name holds
  // each of them (empty when the text is wildcards only).
  const std::string& plainBytes() const { return plain_; }
  // How many characters a name needs at least: one per "_" and one per
  // character of the runs between wildcards.
  size_t leastCharacters() const { return leastCharacters_; }

  // Whether the folded name matches.
  bool matches(std::string_view foldedName) const;

  // The same for a name of ASCII bytes only, at most `kShortName` of them,
  // read a block of bytes at a time and matched by bit masks of the places
  // of the text's bytes: `kShortName` bytes from `name` on must be readable
  // (a name among others in a buffer with as many to spare at its end).
  static constexpr size_t kShortName = 64;
  bool matchesShortAscii(const char* name, size_t length) const;

  // ASCII capitals made small, every other byte kept: LIKE's sense of case.
  static std::string fold(std::string_view text) { return platform::Utf8::foldedAscii(text); }
  static char fold(char c) { return platform::Utf8::foldAscii(c); }

 private:
  // A run of the text between "%" signs: folded bytes and "_" for any one
  // character; `blanks` of them "_" before its first byte that is not.
  struct Run {
    std::string items;
    size_t blanks = 0;
  };
  // Where `run` first lies in `name` from `from` on; the end of that place
  // in `end`.
  static bool find(const Run& run, std::string_view name, size_t from, size_t& end);
  // Fills the plan of the matching of short ASCII names, where the text fits it.
  void planBits();
  // Whether `run` lies in `name` at `at`, from its item `item` on; the end in `end`.
  static bool fitsAt(const Run& run, size_t item, std::string_view name, size_t at, size_t& end);

  // The text's runs as the matching of short ASCII names reads them: its
  // distinct plain bytes, and per run its length and its plain items, each
  // with its distance from the run's start and which distinct byte it is.
  // A text of more distinct bytes is read byte by byte; one of more items
  // (or runs) than a short name has bytes is matched by no short name.
  static constexpr size_t kBitBytes = 16, kBitItems = kShortName, kBitRuns = kShortName;
  struct BitItem {
    uint8_t offset = 0, byte = 0;
  };
  struct BitRun {
    uint8_t length = 0, items = 0;
  };
  bool bitPlan_ = false;
  uint8_t bitByteCount_ = 0, bitRunCount_ = 0;
  char bitBytes_[kBitBytes] = {};
  BitRun bitRuns_[kBitRuns] = {};
  BitItem bitItems_[kBitItems] = {};

  bool usable_ = false;
  bool everything_ = false;
  bool literal_ = false;
  Shape shape_;
  std::string pattern_;  // a literal text, folded
  std::string plain_;
  std::vector<Run> runs_;
  bool anchored_ = false;  // the first run lies at the start of the name
  size_t leastCharacters_ = 0;
};

}  // namespace data
