/*
 * Finds the app's resource files. The folder comes from a test override if one is set, else the
 * BUSRIDER_RESOURCES environment variable, else the compiled-in directory or ./resources. Lookups
 * reject names that are not a single path component, then try images/ before the top folder.
 * infoValue reads string entries of Info.json through the same lookup.
 */
#include "platform/graphics/Bundle.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <mutex>

namespace platform {
namespace {

std::mutex& overrideMutex() {
  static std::mutex m;
  return m;
}
std::filesystem::path& overrideDir() {
  static std::filesystem::path dir;
  return dir;
}

// Accepts a single path component only: not empty, not "." or "..", and free of both separators
// and NUL, so a name cannot reach outside the resources folder.
bool safeComponent(const std::string& s) {
  return !s.empty() && s != "." && s != ".." && s.find('/') == std::string::npos && s.find('\\') == std::string::npos &&
         s.find('\0') == std::string::npos;
}

}  // namespace

std::filesystem::path Bundle::resourcesDir() {
  {
    std::lock_guard lock(overrideMutex());
    // The override is read under the mutex, since setResourcesDir may run on another thread; an
    // empty path means no override.
    if (!overrideDir().empty()) return overrideDir();
  }
  if (const char* env = std::getenv("BUSRIDER_RESOURCES"); env && *env) return env;
#ifdef BUSRIDER_RESOURCES_DIR
  return BUSRIDER_RESOURCES_DIR;
#else
  return std::filesystem::current_path() / "resources";
#endif
}

void Bundle::setResourcesDir(const std::filesystem::path& dir) {
  std::lock_guard lock(overrideMutex());
  overrideDir() = dir;
}

std::optional<std::filesystem::path> Bundle::pathForResource(const std::string& name, const std::string& type) {
  if (!safeComponent(name) || (!type.empty() && !safeComponent(type))) return std::nullopt;
  const std::string file = type.empty() ? name : name + "." + type;
  if (!safeComponent(file)) return std::nullopt;
  const auto dir = resourcesDir();
  for (const auto& candidate : {dir / "images" / file, dir / file}) {
    std::error_code ec;
    // The error_code overload makes a missing or unreadable path count as not found instead of
    // throwing.
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

std::optional<std::string> Bundle::infoValue(const std::string& key) {
  auto path = pathForResource("Info", "json");
  if (!path) return std::nullopt;
  std::ifstream in(*path, std::ios::binary);
  // With exceptions off, an unreadable or malformed file yields a discarded value that fails
  // is_object.
  const auto info = nlohmann::json::parse(in, nullptr, false);
  if (!info.is_object()) return std::nullopt;
  auto it = info.find(key);
  if (it == info.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace platform
