// The in-memory LIKE of the searches held to SQLite's own LIKE: random names
// and typed texts over an alphabet of both cases, wildcards and multi-byte
// characters must match exactly where the database's LIKE matches.
#include "data/store/LikePattern.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/sql/Connection.h"
#include "platform/sql/Statement.h"

using data::LikePattern;

namespace {

// Asks SQLite whether `name` LIKE `pattern`.
bool sqliteLike(platform::sql::Connection& db, const std::string& name, const std::string& pattern) {
  auto st = db.prepare("SELECT ? LIKE ?");
  st.bind(1, name).bind(2, pattern);
  st.step();
  return st.int64(0) == 1;
}

}  // namespace

TEST(LikePatternTest, MatchesWhereSqliteLikeMatches) {
  auto db = platform::sql::Connection::openInMemory();
  const std::vector<std::string> alphabet = {"a", "A", "b", "B", "z", "%",  "_",
                                             " ", "/", "'", "é", "É", "站", "\xF0\x9F\x9A\x8C"};
  std::mt19937 rng(7);
  auto word = [&](size_t maxLength) {
    std::string w;
    const size_t n = std::uniform_int_distribution<size_t>(0, maxLength)(rng);
    for (size_t i = 0; i < n; ++i) w += alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(rng)];
    return w;
  };
  // Short names and texts, and longer ones of several runs each, which the
  // first place of each run must match as LIKE's search of every place does.
  struct Lengths {
    size_t name, text;
    int rounds;
  };
  for (const Lengths lengths : {Lengths{9, 4, 3000}, Lengths{30, 9, 3000}}) {
    for (int round = 0; round < lengths.rounds; ++round) {
      std::string name = word(lengths.name);
      // Names hold no wildcards of their own most of the time, as stop names.
      if (round % 3) {
        for (auto& c : name)
          if (c == '%' || c == '_') c = 'x';
      }
      const std::string text = word(lengths.text);
      const LikePattern contains(text, LikePattern::Shape::Contains);
      const LikePattern prefix(text, LikePattern::Shape::Prefix);
      ASSERT_TRUE(contains.usable());
      EXPECT_EQ(contains.matches(LikePattern::fold(name)), sqliteLike(*db, name, "%" + text + "%"))
          << "[" << name << "] contains [" << text << "]";
      EXPECT_EQ(prefix.matches(LikePattern::fold(name)), sqliteLike(*db, name, text + "%"))
          << "[" << name << "] begins with [" << text << "]";
      if (HasFailure()) return;
    }
  }
}

TEST(LikePatternTest, TextsLikeReadsInItsOwnWayAreLeftToTheDatabase) {
  struct Case {
    const char* label;
    std::string text;
    bool usable;
  };
  const std::vector<Case> cases = {
      {"plain", "Richmond", true},
      {"wildcards", "R_ch%d", true},
      {"empty", "", true},
      {"NUL ends LIKE's pattern", std::string("A\0B", 3), false},
      {"not UTF-8", "\xff", false},
      {"longest pattern", std::string(49998, 'a'), true},
      {"too long for LIKE", std::string(49999, 'a'), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LikePattern(c.text, LikePattern::Shape::Contains).usable(), c.usable) << c.label;
}

// Short ASCII names read a block of bytes at a time, held to SQLite's LIKE:
// names of every length up to the longest such name (across the blocks'
// edges), each followed in its buffer by other letters that the reading must
// not take for the name's own, and texts of several runs, "_" and "%" among
// letters, texts of more runs and bytes than the block reading plans for,
// and texts with a byte that no ASCII name holds.
TEST(LikePatternTest, ShortAsciiNamesMatchWhereSqliteLikeMatches) {
  auto db = platform::sql::Connection::openInMemory();
  const std::string letters = "abcdeAB st/";
  std::mt19937 rng(17);
  auto pick = [&](const std::string& from) {
    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(rng)];
  };
  std::vector<std::string> texts = {
      // Letters after and between wildcards.
      "_", "_s", "_st", "a%", "a%b", "%a%", "__a", "a_b", "a%b%a%b", "a_%_b", "%_%_%", "b%_", "s t",
      // More runs, more distinct bytes, longer runs than the block reading plans for.
      "a%b%a%b%a%b%a%b%a%b%a%b", "abcde st/", "a%b%c%d%e% %s%t%/", std::string(65, '_'),
      // Runs of "_" alone between "%" signs, before, between and after plain runs.
      "_%_%_%a", "a%_%_%", "_%a%_%b%_", "__%a", "_%_", "a%_%_%_%_%_%_%_%_%_%_%_%_%_%_%_",
      "_%_%_%_%_%_%_%_%_%_%_%_%_%_%_%a", "%_%_%a%_%_%",
      // More runs of "_" alone than a short name has bytes.
      [] {
        std::string t;
        for (int k = 0; k < 70; ++k) t += "_%";
        return t + "a";
      }(),
      // A byte that no ASCII name holds.
      "a\xC3\xA9", "\xE7\xAB\x99"};
  for (int i = 0; i < 300; ++i) {
    std::string text;
    const size_t n = std::uniform_int_distribution<size_t>(1, 7)(rng);
    for (size_t k = 0; k < n; ++k) text += pick(letters + "%__");
    texts.push_back(text);
  }
  for (size_t length = 0; length <= LikePattern::kShortName; ++length) {
    std::string name;
    for (size_t k = 0; k < length; ++k) name += pick(letters);
    // The name, then letters up to a full block's reach.
    std::string buffer = LikePattern::fold(name);
    for (size_t k = 0; k < LikePattern::kShortName; ++k) buffer += pick("abst");
    for (const auto& text : texts) {
      for (const auto shape : {LikePattern::Shape::Contains, LikePattern::Shape::Prefix}) {
        const LikePattern like(text, shape);
        const std::string pattern = shape == LikePattern::Shape::Contains ? "%" + text + "%" : text + "%";
        ASSERT_EQ(like.matchesShortAscii(buffer.data(), length), sqliteLike(*db, name, pattern))
            << "[" << name << "] LIKE [" << pattern << "]";
      }
    }
  }
}
