/*
 * Reads the bus-data servers' reply bodies with nlohmann::json and converts the texts inside them
 * to numbers. There is a strict field lookup and a strict decimal parser, both giving absent when
 * the input does not fit. There are also two lenient parsers that fall back to 0 or saturate. All
 * functions are stateless, and only a failed parse prints.
 */
#include "data/server/JsonReply.h"

#include <cctype>
#include <cstdlib>
#include <limits>

#include "platform/core/Console.h"

namespace data {
namespace {
// Printed for every failed parse, whatever error the library itself met.
constexpr const char* kErrorDomain = "json.exception.parse_error";

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

std::optional<nlohmann::json> JsonReply::parse(std::string_view body) {
  // With exceptions off, a body that does not parse comes back as a discarded value instead of
  // throwing.
  auto json = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded() || !(json.is_object() || json.is_array())) {
    reportParseError();
    return std::nullopt;
  }
  return json;
}

void JsonReply::reportParseError() { platform::Console::print(std::string("Error: ") + kErrorDomain); }

std::optional<std::string> JsonReply::text(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) return std::nullopt;
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::optional<int64_t> JsonReply::integer(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) return std::nullopt;
  auto it = object.find(key);
  if (it == object.end()) return std::nullopt;
  // The library keeps non-negative integers as unsigned, so 9223372036854775808 is stored here and
  // gives absent rather than wrapping.
  if (it->is_number_unsigned()) {
    const auto u = it->get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
    return static_cast<int64_t>(u);
  }
  // Only signed integers reach this check; a float such as 3.0 gives absent.
  if (it->is_number_integer()) return it->get<int64_t>();
  return std::nullopt;
}

std::optional<int64_t> JsonReply::decimalInteger(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // An empty text or a lone sign gives absent.
  if (i == text.size()) return std::nullopt;
  // Eighteen digits reach at most 999999999999999999, below the 64-bit maximum, so no overflow
  // check is needed.
  if (text.size() - i <= 18) {
    // Too few digits to leave the range: the common case, without the checks.
    int64_t value = 0;
    for (; i < text.size(); ++i) {
      // The unsigned cast wraps any byte below '0' to a large value, so one comparison rejects
      // every non-digit.
      const auto d = static_cast<unsigned>(text[i] - '0');
      if (d > 9) return std::nullopt;
      value = value * 10 + static_cast<int64_t>(d);
    }
    return negative ? -value : value;
  }
  // Accumulate negatively so that the minimum value fits.
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (!isDigit(text[i])) return std::nullopt;
    const int d = text[i] - '0';
    // With value -922337203685477580, d=8 still fits (the minimum), while d=9 compares against
    // -922337203685477579 and gives absent.
    if (value < (std::numeric_limits<int64_t>::min() + d) / 10) return std::nullopt;
    value = value * 10 - d;
  }
  if (!negative) {
    // The positive text 9223372036854775808 reaches the minimum and cannot be negated.
    if (value == std::numeric_limits<int64_t>::min()) return std::nullopt;
    value = -value;
  }
  return value;
}

int64_t JsonReply::integerValue(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && isDigit(text[i]); ++i) {
    const int d = text[i] - '0';
    if (value < (std::numeric_limits<int64_t>::min() + d) / 10) {
      // Saturates toward the sign, and any remaining digits are ignored.
      return negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    }
    value = value * 10 - d;
  }
  if (negative) return value;
  return value == std::numeric_limits<int64_t>::min() ? std::numeric_limits<int64_t>::max() : -value;
}

double JsonReply::doubleValue(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  // Only plain decimal notation counts (no hex, no inf/nan).
  const size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < text.size() && isDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
  }
  // A text such as ".", "-" or "e5" has no digits and gives 0.
  if (digits == 0) return 0.0;
  // The exponent is taken only when digits follow it, so "1e" reads as 1.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && isDigit(text[j])) {
      while (j < text.size() && isDigit(text[j])) ++j;
      i = j;
    }
  }
  // The copy ends exactly at the checked prefix, so strtod cannot read hex or inf past it.
  const std::string number(text.substr(start, i - start));
  return std::strtod(number.c_str(), nullptr);
}

}  // namespace data
