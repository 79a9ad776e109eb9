#include "platform/core/HomeLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace fs = std::filesystem;

HomeLock::HomeLock(const fs::path& home) {
  const std::string named = "the app home " + home.string();
  std::error_code ec, unused;
  fs::create_directories(home, ec);
  if (!fs::is_directory(home, unused)) {
    problem_ = named + (fs::exists(home, unused) ? " is not a folder" : " cannot be made (" + ec.message() + ")");
    return;
  }
  // The folders the app keeps its files in; settings, the database and the
  // caches would otherwise be lost without a word.
  for (const char* folder : {"Documents", "Caches", "Preferences"}) {
    fs::create_directories(home / folder, ec);
    if (!fs::is_directory(home / folder, unused)) {
      problem_ = named + " has no usable folder " + folder + (ec ? " (" + ec.message() + ")" : "");
      return;
    }
  }
  const fs::path file = home / kFileName;
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    problem_ = named + " is not writable (" + std::strerror(errno) + ")";
    return;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    problem_ = error == EWOULDBLOCK ? named + " is in use by another busrider process"
                                    : named + " cannot be locked (" + std::strerror(error) + ")";
    return;
  }
  // The folders may be there but not writable: the lock file was made, so
  // the home is; each folder is checked the same way.
  for (const char* folder : {"Documents", "Caches", "Preferences"}) {
    if (::access((home / folder).c_str(), W_OK | X_OK) != 0) {
      problem_ = named + " has a folder " + folder + " that is not writable (" + std::strerror(errno) + ")";
      ::close(fd);
      return;
    }
  }
  fd_ = fd;
}

HomeLock::~HomeLock() {
  if (fd_ >= 0) ::close(fd_);  // lets go of the lock
}

}  // namespace platform
