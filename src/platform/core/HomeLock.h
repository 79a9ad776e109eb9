#pragma once

#include <filesystem>
#include <string>

namespace platform {

// The app home held by one process. Made at the start of the program: it
// makes the home and its folders, and takes an exclusive lock on a file in
// it ("busrider.lock", flock), which the system lets go when the process
// ends, however it ends. When the home cannot be used (not a folder, not
// writable) or another process holds it, `problem` says so in one line
// naming the home, and the program does not start. Main thread; owned by
// main() for the whole run.
class HomeLock {
 public:
  static constexpr const char* kFileName = "busrider.lock";

  explicit HomeLock(const std::filesystem::path& home);
  ~HomeLock();
  HomeLock(const HomeLock&) = delete;
  HomeLock& operator=(const HomeLock&) = delete;

  bool held() const { return fd_ >= 0; }
  // Why the home cannot be had; empty when it is held.
  const std::string& problem() const { return problem_; }

 private:
  int fd_ = -1;
  std::string problem_;
};

}  // namespace platform
