#pragma once

#include <string>

namespace platform::map {

// The map kit's manager, started once by the app with its access key before
// any map is shown. The key is accepted when it is 24 letters and digits;
// the manager answers whether it started. Main thread; the app delegate owns
// the one manager for the life of the process.
class MapManager {
 public:
  static constexpr size_t kKeyLength = 24;
  bool start(const std::string& accessKey);
  bool isStarted() const { return started_; }

 private:
  bool started_ = false;
};

}  // namespace platform::map
