#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace data {

// Reading the JSON replies of the bus-data servers, shared by every request.
// Pure functions; any thread.
class JsonReply {
 public:
  // Parses a reply body. The top level must be an object or an array; a body
  // that does not parse, or whose top level is a scalar, prints "Error: "
  // followed by the JSON reader's error domain and gives absent.
  static std::optional<nlohmann::json> parse(std::string_view body);
  // The line `parse` prints for a body that is not a JSON object or array.
  static void reportParseError();

  // The text under `key` of an object, absent when missing or not a text.
  static std::optional<std::string> text(const nlohmann::json& object, const char* key);
  // The integer under `key` when it is a JSON integer number in range.
  static std::optional<int64_t> integer(const nlohmann::json& object, const char* key);

  // A text read as a decimal integer: an optional sign and one or more digits,
  // nothing else, within the signed 64-bit range; anything else is absent.
  static std::optional<int64_t> decimalInteger(std::string_view text);
  // The lenient reading: leading blanks skipped, then an optional sign and the
  // leading digits; a text that starts with none gives 0 (saturating).
  static int64_t integerValue(std::string_view text);
  // A decimal number at the start of a text, leading white space skipped; 0
  // when it holds none.
  static double doubleValue(std::string_view text);
};

}  // namespace data
