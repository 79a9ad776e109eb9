#include "platform/core/Utf8.h"

#include <simdjson.h>

namespace platform {
namespace {
// The first continuation byte's range after a lead byte: the shortest-form,
// surrogate and range rules all come down to it (Unicode table 3-7).
bool secondByteFits(unsigned char lead, unsigned char c) {
  switch (lead) {
    case 0xE0: return c >= 0xA0 && c <= 0xBF;
    case 0xED: return c >= 0x80 && c <= 0x9F;
    case 0xF0: return c >= 0x90 && c <= 0xBF;
    case 0xF4: return c >= 0x80 && c <= 0x8F;
    default: return c >= 0x80 && c <= 0xBF;
  }
}

size_t expectedLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;  // stray continuation byte, C0/C1 lead, or F5..FF
}

// Bytes of the longest start of a sequence at `i` that could still become
// well-formed (at least 1): what one replacement character stands for.
size_t badSubpart(std::string_view bytes, size_t i) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t len = expectedLength(p[i]);
  if (len < 2) return 1;
  size_t k = 1;
  if (i + k < bytes.size() && secondByteFits(p[i], p[i + k])) {
    ++k;
    while (k < len && i + k < bytes.size() && (p[i + k] & 0xC0) == 0x80) ++k;
  }
  return k;
}
}  // namespace

size_t Utf8::sequenceLength(std::string_view bytes, size_t i) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t len = expectedLength(p[i]);
  if (len == 0 || bytes.size() - i < len) return 0;
  if (len == 1) return 1;
  if (!secondByteFits(p[i], p[i + 1])) return 0;
  for (size_t k = 2; k < len; ++k)
    if ((p[i + k] & 0xC0) != 0x80) return 0;
  return len;
}

bool Utf8::isValid(std::string_view bytes) {
  // simdjson's check runs on the widest vector unit of the machine: a
  // stop-table reply of ten megabytes takes about a millisecond.
  return simdjson::validate_utf8(bytes.data(), bytes.size());
}

std::string Utf8::repaired(std::string_view bytes) {
  if (isValid(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + 8);
  for (size_t i = 0; i < bytes.size();) {
    const size_t n = sequenceLength(bytes, i);
    if (n > 0) {
      out.append(bytes.substr(i, n));
      i += n;
    } else {
      out += "\xEF\xBF\xBD";
      i += badSubpart(bytes, i);
    }
  }
  return out;
}

void Utf8::append(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string Utf8::foldedAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = foldAscii(c);
  return out;
}

}  // namespace platform
