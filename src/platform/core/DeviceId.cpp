/*
 * Makes and keeps the vendor identifier. makeUuid formats 16 random bytes as upper-case dashed
 * hex, and vendorIdentifier returns the one stored in Preferences, writing a fresh one when it is
 * missing or malformed. systemVersion parses a configured number.
 */
#include "platform/core/DeviceId.h"

#include <cctype>
#include <mutex>
#include <random>

#include "platform/core/AppFolders.h"
#include "platform/core/Config.h"

namespace platform {
namespace {
// Accepts exactly 36 characters, with dashes at 8, 13, 18 and 23 and hex digits everywhere else:
// the shape makeUuid writes.
bool looksLikeUuid(const std::string& s) {
  if (s.size() != 36) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? s[i] != '-' : !std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  }
  return true;
}
}  // namespace

std::string DeviceId::makeUuid() {
  std::random_device rd;
  std::uniform_int_distribution<int> byte(0, 255);
  unsigned char b[16];
  for (auto& x : b) x = static_cast<unsigned char>(byte(rd));
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += hex[b[i] >> 4];
    out += hex[b[i] & 0xF];
  }
  return out;
}

std::string DeviceId::vendorIdentifier() {
  // The lock keeps two first callers from each writing a different new identifier.
  static std::mutex m;
  std::lock_guard lock(m);
  auto prefs = AppFolders::preferences();
  if (!prefs) return makeUuid();  // no home to keep it in: a fresh one per ask
  const auto path = *prefs / "device-id";
  if (auto stored = AppFolders::readFile(path)) {
    // Only the first 36 characters count, so the trailing newline written below is ignored.
    std::string id = stored->substr(0, 36);
    if (looksLikeUuid(id)) return id;
  }
  std::string id = makeUuid();
  AppFolders::writeAtomically(path, id + "\n");
  return id;
}

double DeviceId::systemVersion() {
  const std::string text = Config::instance().get("BUSRIDER_SYSTEM_VERSION");
  if (text.empty()) return 9.0;
  try {
    return std::stod(text);
  } catch (...) {
    return 9.0;
  }
}

}  // namespace platform
