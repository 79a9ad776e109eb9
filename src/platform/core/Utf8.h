#pragma once

#include <string_view>

namespace platform {

// UTF-8 checks for text that arrives from outside (server replies, files).
// Pure functions; any thread.
class Utf8 {
 public:
  // True when `bytes` is well-formed UTF-8: shortest forms only, no UTF-16
  // surrogate halves, nothing above U+10FFFF. The empty text is valid.
  static bool isValid(std::string_view bytes);
};

}  // namespace platform
