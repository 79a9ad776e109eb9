#include "platform/sql/Like.h"

#include <sqlite3.h>

namespace platform::sql {

namespace {
// SQLite's compiled-in default of SQLITE_LIMIT_LIKE_PATTERN_LENGTH, which the
// app's connection keeps.
constexpr size_t kMaxLikePatternBytes = 50000;
}  // namespace

bool likeMatches(const std::string& pattern, const std::string& text) {
  return sqlite3_strlike(pattern.c_str(), text.c_str(), 0) == 0;
}

bool likePatternTooLong(const std::string& pattern) { return pattern.size() > kMaxLikePatternBytes; }

}  // namespace platform::sql
