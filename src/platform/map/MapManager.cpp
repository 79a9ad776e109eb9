/*
 * Records whether the key is exactly kKeyLength letters or digits, so a failing later start clears
 * an earlier success.
 */
#include "platform/map/MapManager.h"

#include <algorithm>
#include <cctype>

namespace platform::map {

bool MapManager::start(const std::string& accessKey) {
  started_ = accessKey.size() == kKeyLength && std::all_of(accessKey.begin(), accessKey.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c));
             });
  return started_;
}

}  // namespace platform::map
