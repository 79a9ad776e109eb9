#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// The app's bundle resources: the folder `resources/` of the source tree
// (compiled in), or the folder named by BUSRIDER_RESOURCES. Images live in
// its `images/` sub-folder, other resources at its top. Read-only; any thread.
class Bundle {
 public:
  static std::filesystem::path resourcesDir();
  // Replaces the folder for this process (tests); empty goes back to the default.
  static void setResourcesDir(const std::filesystem::path& dir);

  // The file `name`.`type` when it exists (images/ first, then the top).
  // Names with a path separator or "..", and empty names, find nothing.
  static std::optional<std::filesystem::path> pathForResource(const std::string& name, const std::string& type);
  // A text of the bundle's information file (Info.json at the top), such as
  // "CFBundleShortVersionString"; absent when the file or the key is missing
  // or the value is no text.
  static std::optional<std::string> infoValue(const std::string& key);
};

}  // namespace platform
