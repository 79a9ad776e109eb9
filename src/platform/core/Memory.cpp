#include "platform/core/Memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace platform {

namespace {

// The whole pages inside [begin, end), or an empty range.
std::pair<uintptr_t, uintptr_t> wholePages(const char* begin, const char* end) {
  static const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t from = (reinterpret_cast<uintptr_t>(begin) + page - 1) / page * page;
  const uintptr_t to = reinterpret_cast<uintptr_t>(end) / page * page;
  return {from, std::max(from, to)};
}

}  // namespace

void Memory::preferLargePages(const char* begin, const char* end) {
  const auto [from, to] = wholePages(begin, end);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

void Memory::releasePages(const char* begin, const char* end) {
  const auto [from, to] = wholePages(begin, end);
  if (to <= from) return;
  // Private anonymous memory comes back zero-filled on the next touch.
  madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

}  // namespace platform
