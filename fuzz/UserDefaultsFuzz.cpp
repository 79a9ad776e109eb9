// The user-defaults file as it may be found on disk (damaged, hand-edited,
// written by another build): any bytes load without a crash, and what loaded
// stores and loads again the same.
#include <unistd.h>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "FuzzInput.h"
#include "platform/core/AppFolders.h"
#include "platform/core/UserDefaults.h"

namespace fs = std::filesystem;
using platform::UserDefaults;

namespace {
const char* const kKeys[] = {"city", "adVer", "remindType", "busRefresh", "vibrationSwitch", "voiceSwitch", "notify"};

fs::path home() {
  static const fs::path h = fs::temp_directory_path() / ("busrider-fuzz-defaults-" + std::to_string(getpid()));
  return h;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path file = home() / "Preferences" / "defaults.json";
  fs::create_directories(file.parent_path());
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  platform::AppFolders::setHome(home());  // a new home: the store loads its file
  int64_t before[std::size(kKeys)];
  for (size_t i = 0; i < std::size(kKeys); ++i) before[i] = UserDefaults::standard().integerForKey(kKeys[i]);
  if (UserDefaults::standard().synchronize()) {
    platform::AppFolders::setHome(home());
    for (size_t i = 0; i < std::size(kKeys); ++i)
      FUZZ_CHECK(UserDefaults::standard().integerForKey(kKeys[i]) == before[i]);
  }
  return 0;
}
