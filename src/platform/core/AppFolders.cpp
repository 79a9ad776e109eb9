/*
 * Finds the app's home and the folders under it, and reads and writes whole files there. The home
 * is the path given to setHome if one is set, else BUSRIDER_HOME, else HOME followed by
 * .local/share/busrider. g_mutex guards that path, and g_generation counts setHome calls.
 */
#include "platform/core/AppFolders.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

namespace platform {
namespace fs = std::filesystem;
namespace {
std::mutex g_mutex;
fs::path g_home;  // empty: from the environment
std::atomic<unsigned> g_generation{0};
}  // namespace

fs::path AppFolders::home() {
  std::lock_guard lock(g_mutex);
  if (!g_home.empty()) return g_home;
  // The environment is read again on every call, so a changed variable takes effect at once. An
  // empty value counts as unset.
  if (const char* h = std::getenv("BUSRIDER_HOME"); h && *h) return fs::path(h);
  const char* user = std::getenv("HOME");
  // With HOME unset or empty, the home becomes /tmp/.local/share/busrider.
  return fs::path(user && *user ? user : "/tmp") / ".local/share/busrider";
}

void AppFolders::setHome(const fs::path& home) {
  std::lock_guard lock(g_mutex);
  g_home = home;
  // Every call counts, even one that sets the same path again.
  ++g_generation;
}

unsigned AppFolders::generation() { return g_generation.load(); }

std::optional<fs::path> AppFolders::folder(const char* name) {
  fs::path dir = home() / name;
  std::error_code ec;
  // The creation error is not checked. The path counts as made when it is a folder afterwards,
  // which also covers a folder that already existed.
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir, ec)) return std::nullopt;
  return dir;
}

std::optional<fs::path> AppFolders::documents() { return folder("Documents"); }
std::optional<fs::path> AppFolders::caches() { return folder("Caches"); }
std::optional<fs::path> AppFolders::preferences() { return folder("Preferences"); }

bool AppFolders::writeAtomically(const fs::path& path, const std::string& bytes) {
  fs::path tmp = path;
  // The temporary name carries the process id, so two processes writing the same path use
  // different temporary files. For example, "state.db" written by process 4321 goes through
  // "state.db.tmp4321".
  tmp += ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      std::error_code ec;
      fs::remove(tmp, ec);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(tmp, path, ec);
  // On a failed rename the temporary file is removed, and `path` keeps whatever it held before.
  if (ec) {
    fs::remove(tmp, ec);
    return false;
  }
  return true;
}

std::optional<std::string> AppFolders::readFile(const fs::path& path) {
  // A folder opens like a file but fails at the first read (the stream
  // library throws then): it has no bytes to give.
  std::error_code ec;
  if (fs::is_directory(path, ec)) return std::nullopt;
  try {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return s.str();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace platform
