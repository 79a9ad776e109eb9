/*
 * Reads the store identifier and lookup host from the process configuration, installing the
 * built-in defaults once, before the first read from any thread.
 */
#include "shell/CitySetting.h"

#include <mutex>

#include "platform/core/Config.h"

namespace shell {
namespace {
platform::Config& config() {
  static std::once_flag once;
  std::call_once(once, [] {
    platform::Config::instance().setDefault(CitySetting::kAppStoreIdKey, CitySetting::kDefaultAppStoreId);
    platform::Config::instance().setDefault(CitySetting::kStoreHostKey, CitySetting::kDefaultStoreHost);
  });
  return platform::Config::instance();
}
}  // namespace

std::string CitySetting::appStoreId() { return config().get(kAppStoreIdKey); }

std::string CitySetting::lookupUrl() {
  return "http://" + config().get(kStoreHostKey) + "/cn/lookup?id=" + appStoreId();
}

}  // namespace shell
