#pragma once

#include <string>

namespace shell {

// Where the app-store lookup is: the app's store identifier and the lookup
// host, both from configuration (BUSRIDER_APP_STORE_ID, BUSRIDER_STORE_HOST),
// with the built-in values as defaults. No instances; any thread.
class CitySetting {
 public:
  static constexpr const char* kAppStoreIdKey = "BUSRIDER_APP_STORE_ID";
  static constexpr const char* kStoreHostKey = "BUSRIDER_STORE_HOST";
  static constexpr const char* kDefaultAppStoreId = "1002180391";
  // The local bus-data server's store lookup in development.
  static constexpr const char* kDefaultStoreHost = "127.0.0.1:7082";

  // The app's numeric store identifier.
  static std::string appStoreId();
  // "http://" + host + "/cn/lookup?id=" + appStoreId.
  static std::string lookupUrl();

  CitySetting() = delete;
};

}  // namespace shell
