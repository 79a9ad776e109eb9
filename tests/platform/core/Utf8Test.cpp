/*
 * Table-driven check of Utf8::isValid and Utf8::repaired. Each case gives bytes, whether they are
 * well-formed UTF-8, and the expected repair.
 */
#include "platform/core/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string R = "\xEF\xBF\xBD";  // U+FFFD

struct Case {
  const char* name;
  std::string bytes;
  bool valid;
  std::string repaired;  // one U+FFFD per maximal ill-formed subpart
};

TEST(Utf8Test, ClassifiesAndRepairsByteSequences) {
  // A truncated sequence collapses into one R, as in "truncated three-byte". An overlong,
  // surrogate or out-of-range lead gets one R per byte, because its first continuation byte is
  // already disallowed: "overlong three-byte" gives three.
  const Case cases[] = {
      {"empty", "", true, ""},
      {"ascii", "05:30-23:45", true, "05:30-23:45"},
      {"nul byte", std::string("a\0b", 3), true, std::string("a\0b", 3)},
      {"chinese", "首末班发车时间：", true, "首末班发车时间："},
      {"four-byte emoji", "\xF0\x9F\x9A\x8C", true, "\xF0\x9F\x9A\x8C"},
      {"largest code point", "\xF4\x8F\xBF\xBF", true, "\xF4\x8F\xBF\xBF"},
      {"lone continuation", "\x80", false, R},
      {"ff byte", "ab\xff", false, "ab" + R},
      {"truncated two-byte", "\xC3", false, R},
      {"truncated three-byte", "\xE5\x85", false, R},
      {"truncated inside text", "南\xE4\xBA京", false, "南" + R + "京"},
      {"bad continuation", "\xC3\x28", false, R + "("},
      {"overlong slash", "\xC0\xAF", false, R + R},
      {"overlong three-byte", "\xE0\x80\xAF", false, R + R + R},
      {"surrogate half", "\xED\xA0\x80", false, R + R + R},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false, R + R + R + R},
      {"f5 lead", "\xF5\x80\x80\x80", false, R + R + R + R},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::Utf8::isValid(c.bytes), c.valid) << c.name;
    const std::string repaired = platform::Utf8::repaired(c.bytes);
    EXPECT_EQ(repaired, c.repaired) << c.name;
    // Validating the output as well shows that repaired never returns ill-formed bytes, whatever
    // the input.
    EXPECT_TRUE(platform::Utf8::isValid(repaired)) << c.name;
  }
}

}  // namespace
