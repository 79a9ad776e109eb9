/*
 * Holds one process-wide table of settings, looked up per key through four layers. The layers are
 * overrides from set, the environment, the file named by BUSRIDER_CONFIG, and registered defaults.
 * The file is read once, when instance first runs. A refused file leaves the file layer empty and
 * records why in fileProblem_.
 */
#include "platform/core/Config.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform {

Config& Config::instance() {
  static Config config;
  return config;
}

Config::Config() {
  const char* file = std::getenv("BUSRIDER_CONFIG");
  if (file && *file) readFile(file);
}

void Config::readFile(const std::string& file) {
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) {
    fileProblem_ = "the config file " + file + " is a folder";
    return;
  }
  // At most one byte past the limit is read: a device that never ends
  // (/dev/zero) is refused as soon as it is known to be too large.
  std::string text;
  try {
    std::ifstream in(file, std::ios::binary);
    if (!in) return;  // no file: the built-in values
    std::string chunk(64 * 1024, '\0');
    // Whole 64 KiB chunks are read while the text is within the limit, and the final short read is
    // added after the loop. The 1 MB limit is 16 chunks. A file of exactly 1 MB ends with a 17th
    // read of no bytes and is kept, while any larger file grows past the limit and is refused.
    while (text.size() <= kMaxFileBytes && in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())))
      text.append(chunk.data(), chunk.size());
    if (!in.bad()) text.append(chunk.data(), static_cast<size_t>(in.gcount()));
  } catch (const std::exception&) {
    fileProblem_ = "the config file " + file + " cannot be read";
    return;
  }
  if (text.size() > kMaxFileBytes) {
    fileProblem_ = "the config file " + file + " is larger than 1 MB";
    return;
  }
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // A file written on Windows ends its lines with CR LF: the CR is no part of the value.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    // The key is everything before the first '=' and is not trimmed. For example, "a=b=c" gives
    // key "a" and value "b=c". A later line with the same key replaces an earlier one.
    auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    file_[line.substr(0, eq)] = line.substr(eq + 1);
  }
}

void Config::setDefault(const std::string& key, const std::string& value) {
  std::lock_guard lock(mutex_);
  defaults_[key] = value;
}

std::optional<std::string> Config::fromFile(const std::string& key) const {
  auto it = file_.find(key);
  if (it == file_.end()) return std::nullopt;
  return it->second;
}

std::string Config::get(const std::string& key) const {
  std::lock_guard lock(mutex_);
  if (auto it = overrides_.find(key); it != overrides_.end()) return it->second;
  // An environment variable that is set but empty still wins, so the result is an empty value.
  if (const char* env = std::getenv(key.c_str()); env) return env;
  if (auto v = fromFile(key)) return *v;
  if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
  return {};
}

int64_t Config::getInteger(const std::string& key, int64_t fallback) const {
  const std::string v = get(key);
  try {
    size_t used = 0;
    const long long n = std::stoll(v, &used);
    // The whole value must be a number. "12" gives 12, while "12 ", "12abc", an empty value or one
    // out of range give the fallback.
    return used == v.size() ? n : fallback;
  } catch (...) {
    return fallback;
  }
}

void Config::set(const std::string& key, const std::string& value) {
  std::lock_guard lock(mutex_);
  overrides_[key] = value;
}

void Config::clearOverrides() {
  std::lock_guard lock(mutex_);
  overrides_.clear();
}

bool Config::isSecret(const std::string& key) {
  auto ends = [&](const std::string& s) {
    return key.size() >= s.size() && key.compare(key.size() - s.size(), s.size(), s) == 0;
  };
  return ends("_KEY") || ends("_SECRET");
}

std::string Config::describe(const std::string& key) const {
  return key + "=" + (isSecret(key) ? std::string("***") : get(key));
}

}  // namespace platform
