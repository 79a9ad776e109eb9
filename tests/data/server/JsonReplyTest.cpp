/*
 * Checks three text-to-number helpers that differ in strictness. decimalInteger accepts only an
 * optional sign followed by digits filling the whole text within the int64 range, and gives no
 * value otherwise. integerValue skips leading blanks, stops at the first non-digit, gives 0 when
 * nothing is read, and clamps overflow to the int64 maximum. doubleValue reads a leading decimal,
 * exponent included, and gives 0 for text such as "abc", "0x10" or "nan".
 */
#include "data/server/JsonReply.h"

#include <gtest/gtest.h>

#include <limits>

using data::JsonReply;

// The limit cases pin the boundary: int64 max and min are accepted, while one past max
// ("9223372036854775808") is refused rather than wrapped.
TEST(JsonReplyTest, DecimalIntegerIsStrict) {
  struct Case {
    const char* text;
    std::optional<int64_t> want;
  };
  for (const auto& c : std::vector<Case>{{"13", 13},
                                         {"-7", -7},
                                         {"+7", 7},
                                         {"", std::nullopt},
                                         {"-", std::nullopt},
                                         {" 1", std::nullopt},
                                         {"1 ", std::nullopt},
                                         {"K1", std::nullopt},
                                         {"1.5", std::nullopt},
                                         {"9223372036854775807", std::numeric_limits<int64_t>::max()},
                                         {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
                                         {"9223372036854775808", std::nullopt}}) {
    EXPECT_EQ(JsonReply::decimalInteger(c.text), c.want) << c.text;
  }
}

// Trailing text is ignored: "  8s" reads 8 and "-3x" reads -3. A leading letter gives 0, and
// twenty nines saturate at the maximum.
TEST(JsonReplyTest, IntegerValueIsLenient) {
  struct Case {
    const char* text;
    int64_t want;
  };
  for (const auto& c : std::vector<Case>{{"8", 8},
                                         {"  8s", 8},
                                         {"-3x", -3},
                                         {"x8", 0},
                                         {"", 0},
                                         {"99999999999999999999", std::numeric_limits<int64_t>::max()}}) {
    EXPECT_EQ(JsonReply::integerValue(c.text), c.want) << c.text;
  }
}

// "1e" reads as 1.0 because the incomplete exponent is left unread. Hexadecimal and "nan" are not
// accepted and give 0.
TEST(JsonReplyTest, DoubleValueReadsALeadingDecimal) {
  struct Case {
    const char* text;
    double want;
  };
  for (const auto& c : std::vector<Case>{{"40.58", 40.58},
                                         {" -74.1abc", -74.1},
                                         {"abc", 0.0},
                                         {"", 0.0},
                                         {".5", 0.5},
                                         {"1e2", 100.0},
                                         {"1e", 1.0},
                                         {"0x10", 0.0},
                                         {"nan", 0.0}}) {
    EXPECT_DOUBLE_EQ(JsonReply::doubleValue(c.text), c.want) << c.text;
  }
}
