#pragma once

#include <string>

namespace platform {

// The device's vendor identifier: a random UUID (version 4, upper-case text)
// made once per app home and kept in Preferences/device-id. Never derived from
// hardware. Thread-safe.
class DeviceId {
 public:
  static std::string vendorIdentifier();
  static std::string makeUuid();
  // The system version as a number (BUSRIDER_SYSTEM_VERSION, default 9.0):
  // screens ask for location permission differently by version.
  static double systemVersion();
};

}  // namespace platform
