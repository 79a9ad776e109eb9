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
  for (int round = 0; round < 3000; ++round) {
    std::string name = word(9);
    // Names hold no wildcards of their own most of the time, as stop names.
    if (round % 3) {
      for (auto& c : name)
        if (c == '%' || c == '_') c = 'x';
    }
    const std::string text = word(4);
    const LikePattern contains(text, LikePattern::Shape::Contains);
    const LikePattern prefix(text, LikePattern::Shape::Prefix);
    ASSERT_TRUE(contains.usable());
    EXPECT_EQ(contains.matches(LikePattern::fold(name)), sqliteLike(*db, name, "%" + text + "%"))
        << "[" << name << "] contains [" << text << "]";
    EXPECT_EQ(prefix.matches(LikePattern::fold(name)), sqliteLike(*db, name, text + "%"))
        << "[" << name << "] begins with [" << text << "]";
    if (HasFailure()) break;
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
