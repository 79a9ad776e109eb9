#pragma once

#include <cstddef>

namespace platform {

// Memory the process holds but no longer needs. Pure functions; any thread.
class Memory {
 public:
  // Gives the whole pages inside [begin, end) back to the system at once,
  // while the range stays the caller's: its bytes read as zeros afterwards
  // and take memory again only when written. For a large buffer read once
  // from front to back (a reply being stored), so that what lies behind the
  // reading stops counting. Bytes of partly covered pages are left alone.
  static void releasePages(const char* begin, const char* end);
  // Asks the system to back the whole pages inside [begin, end) with large
  // pages where it can. For a large buffer about to be filled: each page the
  // process touches for the first time costs a fault, and a ten-megabyte
  // reply would otherwise take some two and a half thousand of them. Only
  // advice: where large pages are off, nothing changes.
  static void preferLargePages(const char* begin, const char* end);
};

}  // namespace platform
