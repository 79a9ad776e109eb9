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

// A large reply's buffer on large pages, filled piece by piece and given back
// from the front as a reader goes on: what is written reads back until it is
// given back, whatever page size backs it, and the pages given back read as
// zeros (large pages are split for that).
TEST(MemoryTest, ABufferOnLargePagesFillsAndGivesBackLikeAnyOther) {
  const size_t size = 12u << 20;
  std::string buffer;
  buffer.reserve(size);
  platform::Memory::preferLargePages(buffer.data(), buffer.data() + buffer.capacity());
  for (size_t i = 0; buffer.size() < size; ++i) buffer.append(256u << 10, static_cast<char>('a' + i % 26));
  ASSERT_EQ(buffer.size(), size);
  for (size_t i = 0; i < size; i += 4093) ASSERT_EQ(buffer[i], static_cast<char>('a' + (i >> 18) % 26)) << i;
  const size_t released = size / 3 + 123;
  platform::Memory::releasePages(buffer.data(), buffer.data() + released);
  const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const auto base = reinterpret_cast<uintptr_t>(buffer.data());
  const uintptr_t firstWhole = (base + page - 1) / page * page, lastWhole = (base + released) / page * page;
  for (size_t i = 0; i < size; i += 1021) {
    const auto address = base + i;
    const char expected = address >= firstWhole && address < lastWhole ? '\0' : static_cast<char>('a' + (i >> 18) % 26);
    ASSERT_EQ(buffer[i], expected) << i;
  }
  platform::Memory::preferLargePages(buffer.data(), buffer.data() + 10);  // less than a page: nothing to advise
}
