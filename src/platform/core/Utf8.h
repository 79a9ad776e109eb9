#pragma once

#include <string>
#include <string_view>

namespace platform {

// UTF-8 checks for text that arrives from outside (server replies, files).
// Pure functions; any thread.
class Utf8 {
 public:
  // True when `bytes` is well-formed UTF-8: shortest forms only, no UTF-16
  // surrogate halves, nothing above U+10FFFF. The empty text is valid.
  static bool isValid(std::string_view bytes);
  // `bytes` with every ill-formed sequence replaced by U+FFFD (one per
  // maximal bad subpart, as the Unicode standard recommends); valid text
  // comes back unchanged.
  static std::string repaired(std::string_view bytes);
  // Length of the well-formed sequence at `bytes[i]`, 0 when ill-formed there.
  static size_t sequenceLength(std::string_view bytes, size_t i);
};

}  // namespace platform
