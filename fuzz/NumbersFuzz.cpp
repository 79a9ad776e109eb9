// The number and text readers of server replies against plain reference
// readings: decimal integers, the lenient integer value, decimal numbers, the
// coordinate conversion, the UTF-8 repair and the console's escaping.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzInput.h"
#include "data/server/DBHandler.h"
#include "data/server/JsonReply.h"
#include "platform/core/Console.h"
#include "platform/core/Utf8.h"

using data::JsonReply;

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// An optional sign and one or more digits, nothing else, in range.
std::optional<int64_t> referenceDecimal(const std::string& s) {
  size_t i = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
  if (i == s.size()) return std::nullopt;
  for (size_t k = i; k < s.size(); ++k)
    if (!isDigit(s[k])) return std::nullopt;
  errno = 0;
  const long long v = std::strtoll(s.c_str(), nullptr, 10);
  if (errno == ERANGE) return std::nullopt;
  return v;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto bytes = fuzzBytes(data, size);
  const std::string text(bytes);

  FUZZ_CHECK(JsonReply::decimalInteger(text) == referenceDecimal(text));
  if (auto v = JsonReply::decimalInteger(text)) {
    FUZZ_CHECK(JsonReply::integerValue(text) == *v);
    const double degrees = data::DBHandler::convertCoordinate(*v);
    FUZZ_CHECK(std::isfinite(degrees));
    FUZZ_CHECK(std::fabs(degrees - static_cast<double>(*v) / 600000.0) <= 1e-6 * (1.0 + std::fabs(degrees)));
  }
  (void)JsonReply::integerValue(text);
  const double d = JsonReply::doubleValue(text);
  FUZZ_CHECK(!std::isnan(d));

  const std::string repaired = platform::Utf8::repaired(bytes);
  FUZZ_CHECK(platform::Utf8::isValid(repaired));
  FUZZ_CHECK(platform::Utf8::isValid(bytes) == (repaired == text));

  const std::string shown = platform::Console::shown(bytes);
  FUZZ_CHECK(platform::Utf8::isValid(shown));
  for (unsigned char c : shown) FUZZ_CHECK(c >= 0x20 || c == '\n' || c == '\t');
  FUZZ_CHECK(shown.find('\x7f') == std::string::npos);
  FUZZ_CHECK(shown.find("\xC2\x9B") == std::string::npos);
  return 0;
}
