#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// The app home and its three folders: Documents (the database), Caches (advert
// images, speech output) and Preferences (user defaults, device identifier).
// The home is BUSRIDER_HOME, or ~/.local/share/busrider; folders are created on
// first use. Process-wide; tests point it at a temporary home.
class AppFolders {
 public:
  static std::filesystem::path home();
  // Replaces the home (tests); an empty path goes back to the environment.
  static void setHome(const std::filesystem::path& home);

  // Each returns the folder, created when missing; absent when it cannot be made.
  static std::optional<std::filesystem::path> documents();
  static std::optional<std::filesystem::path> caches();
  static std::optional<std::filesystem::path> preferences();

  // Writes bytes to a temporary file beside `path`, then renames it over
  // `path`, so that a crash never leaves a half-written file.
  static bool writeAtomically(const std::filesystem::path& path, const std::string& bytes);
  // The whole file; absent when it cannot be read (missing, a folder, a
  // read error).
  static std::optional<std::string> readFile(const std::filesystem::path& path);

  // Counts changes of home, so that caches of home-bound state can notice.
  static unsigned generation();

 private:
  static std::optional<std::filesystem::path> folder(const char* name);
};

}  // namespace platform
