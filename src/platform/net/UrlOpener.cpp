/*
 * openURL accepts only what isWebAddress passes and records it in g_opened under g_mutex, which
 * opened() and clearOpened() read and reset. When launching is on and a display variable is set,
 * the address is also handed to xdg-open as its only argument. Recording happens either way.
 */
#include "platform/net/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/core/Console.h"

extern char** environ;

namespace platform {
namespace {
std::mutex g_mutex;
std::vector<std::string> g_opened;
std::atomic<bool> g_launching{true};

bool hasDesktop() {
  for (const char* key : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* v = std::getenv(key); v && *v) return true;
  return false;
}

void launch(const std::string& url) {
  // Arguments go to the opener as they are: no shell ever sees the address.
  std::string program = "xdg-open";
  std::string argument = url;
  // posix_spawnp takes non-const argv strings, hence the mutable copies.
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
    Console::print("openURL: no desktop opener");
    return;
  }
  // A detached thread waits for the child so it is reaped, and openURL does not block.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
}
}  // namespace

bool UrlOpener::isWebAddress(const std::string& url) {
  std::string rest;
  if (url.rfind("http://", 0) == 0)
    rest = url.substr(7);
  else if (url.rfind("https://", 0) == 0)
    rest = url.substr(8);
  else
    return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  const auto end = rest.find_first_of("/?#");
  const std::string authority = rest.substr(0, end);
  const auto at = authority.rfind('@');
  const std::string hostPort = at == std::string::npos ? authority : authority.substr(at + 1);
  return !hostPort.empty() && hostPort[0] != ':';
}

bool UrlOpener::openURL(const std::string& url) {
  if (!isWebAddress(url)) return false;
  {
    std::lock_guard lock(g_mutex);
    g_opened.push_back(url);
  }
  if (g_launching && hasDesktop()) launch(url);
  return true;
}

std::vector<std::string> UrlOpener::opened() {
  std::lock_guard lock(g_mutex);
  return g_opened;
}

void UrlOpener::clearOpened() {
  std::lock_guard lock(g_mutex);
  g_opened.clear();
}

void UrlOpener::setLaunching(bool on) { g_launching = on; }

}  // namespace platform
