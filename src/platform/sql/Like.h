#pragma once

#include <string>

namespace platform::sql {

// SQLite's own LIKE test, outside a statement: whether `text` matches
// `pattern` ("%" any run of characters, "_" one character, ASCII letters
// regardless of case, no escape character), exactly as "text LIKE pattern"
// decides it in SQL. Patterns longer than SQLite's limit for LIKE patterns
// make the SQL statement fail; `likePatternTooLong` tells them apart.
// Pure functions; any thread.
bool likeMatches(const std::string& pattern, const std::string& text);
bool likePatternTooLong(const std::string& pattern);

}  // namespace platform::sql
