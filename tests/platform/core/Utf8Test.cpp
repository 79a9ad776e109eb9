#include "platform/core/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
  const char* name;
  std::string bytes;
  bool valid;
};

TEST(Utf8Test, ClassifiesByteSequences) {
  const Case cases[] = {
      {"empty", "", true},
      {"ascii", "05:30-23:45", true},
      {"nul byte", std::string("a\0b", 3), true},
      {"chinese", "首末班发车时间：", true},
      {"four-byte emoji", "\xF0\x9F\x9A\x8C", true},
      {"largest code point", "\xF4\x8F\xBF\xBF", true},
      {"lone continuation", "\x80", false},
      {"ff byte", "ab\xff", false},
      {"truncated two-byte", "\xC3", false},
      {"truncated three-byte", "\xE5\x85", false},
      {"bad continuation", "\xC3\x28", false},
      {"overlong slash", "\xC0\xAF", false},
      {"overlong three-byte", "\xE0\x80\xAF", false},
      {"surrogate half", "\xED\xA0\x80", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false},
      {"f5 lead", "\xF5\x80\x80\x80", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::Utf8::isValid(c.bytes), c.valid) << c.name;
  }
}

}  // namespace
