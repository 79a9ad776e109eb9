#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

// Built-in constants of the app (server endpoints, the home-city code, keys),
// each overridable by the environment variable of the same name or by a
// KEY=VALUE line in the file named by BUSRIDER_CONFIG. Order of precedence:
// `set` (tests), environment, config file, built-in default.
// Values whose key ends in _KEY or _SECRET are secrets: `describe` hides them.
class Config {
 public:
  static Config& instance();

  // Registers a built-in default (done once by the layer that owns the key).
  void setDefault(const std::string& key, const std::string& value);
  std::string get(const std::string& key) const;
  int64_t getInteger(const std::string& key, int64_t fallback = 0) const;
  // Overrides a value for this process (tests); `clear` drops every override.
  void set(const std::string& key, const std::string& value);
  void clearOverrides();

  // Why the file named by BUSRIDER_CONFIG was refused (larger than
  // kMaxFileBytes, a folder, unreadable); empty when it was read or there is
  // none. The program does not start with a refused file.
  const std::string& fileProblem() const { return fileProblem_; }
  static constexpr size_t kMaxFileBytes = 1024 * 1024;

  // "KEY=value" with secrets shown as "***"; for diagnostics.
  std::string describe(const std::string& key) const;
  static bool isSecret(const std::string& key);

 private:
  Config();
  void readFile(const std::string& file);
  std::optional<std::string> fromFile(const std::string& key) const;

  mutable std::mutex mutex_;
  std::map<std::string, std::string> defaults_;
  std::map<std::string, std::string> overrides_;
  std::map<std::string, std::string> file_;
  std::string fileProblem_;
};

}  // namespace platform
