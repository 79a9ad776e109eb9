#include "platform/core/Memory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

// Whole pages inside the range read as zeros afterwards; bytes of the pages
// it covers only in part, and everything outside it, keep their values.
TEST(MemoryTest, ReleasesOnlyWholePagesInsideTheRange) {
  const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  std::string buffer(8 * page, 'x');
  const char* begin = buffer.data() + page / 2;
  const char* end = buffer.data() + 6 * page + page / 2;
  platform::Memory::releasePages(begin, end);
  size_t zeros = 0;
  for (size_t i = 0; i < buffer.size(); ++i) {
    const char* at = buffer.data() + i;
    const auto address = reinterpret_cast<uintptr_t>(at);
    const uintptr_t firstWhole = (reinterpret_cast<uintptr_t>(begin) + page - 1) / page * page;
    const uintptr_t lastWhole = reinterpret_cast<uintptr_t>(end) / page * page;
    const bool released = address >= firstWhole && address < lastWhole;
    ASSERT_EQ(*at, released ? '\0' : 'x') << "byte " << i;
    zeros += released;
  }
  EXPECT_GE(zeros, 5 * page);
  // The buffer stays usable.
  buffer.assign(8 * page, 'y');
  EXPECT_EQ(buffer[3 * page], 'y');
  platform::Memory::releasePages(buffer.data(), buffer.data());  // an empty range changes nothing
  EXPECT_EQ(buffer.front(), 'y');
}
