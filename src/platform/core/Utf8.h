#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// UTF-8 checks for text that arrives from outside (server replies, files),
// encoding of code points, and ASCII case folding of UTF-8 text.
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
  // Appends the UTF-8 encoding of `codePoint` (at most 0x10FFFF) to `out`;
  // the caller decides what to make of surrogates and NUL.
  static void append(std::string& out, uint32_t codePoint);
  // An ASCII letter in lower case, any other byte as it is: names match in
  // either case of their Latin letters, and no byte of a multi-byte UTF-8
  // sequence is ASCII, so the rest of the text stays intact.
  static char foldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
  static std::string foldedAscii(std::string_view text);
};

}  // namespace platform
