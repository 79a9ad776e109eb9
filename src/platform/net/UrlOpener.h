#pragma once

#include <string>
#include <vector>

namespace platform {

// Opens an address outside the app (the platform's open-URL service): only
// absolute http and https addresses are accepted. Each accepted address is
// recorded; when a desktop session is present (DISPLAY or WAYLAND_DISPLAY)
// and launching is on, it is handed to the desktop's opener `xdg-open`,
// started directly with posix_spawnp (never through a shell) and reaped in the
// background. Any thread.
class UrlOpener {
 public:
  // True when the address was accepted (and recorded); false for anything
  // that is not an absolute http(s) address with a host.
  static bool openURL(const std::string& url);
  // Whether `url` is an absolute http(s) address with a host and no
  // whitespace or control characters.
  static bool isWebAddress(const std::string& url);

  // The addresses accepted so far (tests).
  static std::vector<std::string> opened();
  static void clearOpened();
  // Turns the hand-over to the desktop's opener on or off (on by default;
  // tests turn it off).
  static void setLaunching(bool on);
};

}  // namespace platform
