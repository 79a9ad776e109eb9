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
};

}  // namespace platform
