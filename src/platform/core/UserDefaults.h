#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace platform {

// The user defaults: integers and flags by key, kept in
// Preferences/defaults.json under the app home and written atomically.
// A missing key reads as 0 / false. Thread-safe; `standard()` is the one
// store of the current app home (a new home gives a fresh store).
class UserDefaults {
 public:
  static UserDefaults& standard();

  int64_t integerForKey(const std::string& key) const;
  bool boolForKey(const std::string& key) const;
  bool hasKey(const std::string& key) const;
  void setInteger(const std::string& key, int64_t value);
  void setBool(const std::string& key, bool value);
  void removeKey(const std::string& key);
  // Writes the store to its file; false when it could not be written.
  bool synchronize();

 private:
  UserDefaults() = default;
  void load();

  mutable std::mutex mutex_;
  std::map<std::string, int64_t> values_;
  unsigned generation_ = ~0u;
};

}  // namespace platform
