/*
 * Keeps integer and boolean settings in a mutex-guarded map, loaded from defaults.json in the
 * preferences folder and written back by synchronize. standard() reloads the map whenever
 * AppFolders::generation() differs from the one recorded, so a new app home starts from its own
 * file. Setters change only memory until synchronize writes the whole map atomically.
 */
#include "platform/core/UserDefaults.h"

#include <nlohmann/json.hpp>

#include "platform/core/AppFolders.h"
#include "platform/core/Console.h"

namespace platform {
namespace {
std::optional<std::filesystem::path> storePath() {
  auto prefs = AppFolders::preferences();
  if (!prefs) return std::nullopt;
  return *prefs / "defaults.json";
}
}  // namespace

UserDefaults& UserDefaults::standard() {
  static UserDefaults defaults;
  std::lock_guard lock(defaults.mutex_);
  // Loading happens under the lock, so no reader sees a half-filled map; generation_ starts at ~0u
  // and is compared with AppFolders' current generation.
  if (defaults.generation_ != AppFolders::generation()) defaults.load();
  return defaults;
}

void UserDefaults::load() {
  generation_ = AppFolders::generation();
  values_.clear();
  auto path = storePath();
  if (!path) return;
  auto bytes = AppFolders::readFile(*path);
  if (!bytes) return;
  // With exceptions off, malformed text gives a discarded value; it fails is_object, and the map
  // stays empty.
  auto json = nlohmann::json::parse(*bytes, nullptr, false);
  if (!json.is_object()) {
    Console::print("user defaults unreadable, starting empty: " + path->string());
    return;
  }
  // Only integers and booleans are kept, with booleans stored as 1 or 0; strings, floats, arrays
  // and objects are dropped without a message.
  for (auto& [k, v] : json.items()) {
    if (v.is_number_integer())
      values_[k] = v.get<int64_t>();
    else if (v.is_boolean())
      values_[k] = v.get<bool>() ? 1 : 0;
  }
}

int64_t UserDefaults::integerForKey(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  return it == values_.end() ? 0 : it->second;
}

bool UserDefaults::boolForKey(const std::string& key) const { return integerForKey(key) != 0; }

bool UserDefaults::hasKey(const std::string& key) const {
  std::lock_guard lock(mutex_);
  return values_.count(key) > 0;
}

void UserDefaults::setInteger(const std::string& key, int64_t value) {
  std::lock_guard lock(mutex_);
  values_[key] = value;
}

void UserDefaults::setBool(const std::string& key, bool value) { setInteger(key, value ? 1 : 0); }

void UserDefaults::removeKey(const std::string& key) {
  std::lock_guard lock(mutex_);
  values_.erase(key);
}

bool UserDefaults::synchronize() {
  nlohmann::json json = nlohmann::json::object();
  {
    std::lock_guard lock(mutex_);
    // The map is copied under the lock and the file is written without it, so other threads are
    // not held up by file I/O.
    for (auto& [k, v] : values_) json[k] = v;
  }
  auto path = storePath();
  if (!path || !AppFolders::writeAtomically(*path, json.dump(2) + "\n")) {
    Console::print("user defaults not saved");
    return false;
  }
  return true;
}

}  // namespace platform
