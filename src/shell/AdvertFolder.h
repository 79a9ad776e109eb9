#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/Image.h"

namespace shell {

// The advert image folder (Caches + "/adImage", ConstData.adImgPath) as the
// splash and the home banner read it. File names come from the server, so
// only plain names of the folder are used. Any thread.
class AdvertFolder {
 public:
  // Not empty, not "." or "..", no "/" or NUL, at most 255 bytes.
  static bool isPlainFileName(const std::string& name);
  // The folder's file for a name; absent without a folder or for a name that
  // is not plain.
  static std::optional<std::filesystem::path> fileFor(const std::optional<std::string>& name);
  // The stored image of a name; nullptr when missing or unreadable.
  static std::shared_ptr<platform::Image> imageFor(const std::optional<std::string>& name);

  AdvertFolder() = delete;
};

}  // namespace shell
