#include "platform/core/Utf8.h"

#include <simdjson.h>

namespace platform {

bool Utf8::isValid(std::string_view bytes) {
  // simdjson's check runs on the widest vector unit of the machine: a
  // stop-table reply of ten megabytes takes about a millisecond.
  return simdjson::validate_utf8(bytes.data(), bytes.size());
}

}  // namespace platform
