/*
 * Checks that KeyedArchive::encode and decode round-trip an ArchiveValue tree of lists,
 * class-named objects with ordered keys, nulls, texts and int64 numbers. The tests also check that
 * decode returns empty for truncated, extended, foreign, oversized or too deeply nested input. A
 * flipped byte must give either a refusal or a value that encodes back to exactly the changed
 * bytes.
 */
#include <gtest/gtest.h>

#include "platform/core/KeyedArchive.h"

using platform::ArchiveObject;
using platform::ArchiveValue;
using platform::KeyedArchive;

namespace {
// The sample is a two-element list holding one object, which has a null, a text, a URL text and a
// zero, followed by the number -5.
ArchiveValue sample() {
  ArchiveObject entry;
  entry.className = "InterfaceBean";
  entry.set("icon", "http://h/a.png");
  entry.set("iconType", ArchiveValue());
  entry.set("title", "公交车");
  entry.set("drawable", int64_t{0});
  return ArchiveValue(ArchiveValue::List{ArchiveValue(entry), ArchiveValue(int64_t{-5})});
}
}  // namespace

TEST(KeyedArchiveTest, RoundTripKeepsOrderKeysAndAbsentValues) {
  auto back = KeyedArchive::decode(KeyedArchive::encode(sample()));
  ASSERT_TRUE(back && back->list());
  const auto& list = *back->list();
  ASSERT_EQ(list.size(), 2u);
  const ArchiveObject* o = list[0].object();
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->className, "InterfaceBean");
  // Keys keep their insertion order, four of them with "icon" first.
  ASSERT_EQ(o->values.size(), 4u);
  EXPECT_EQ(o->values[0].first, "icon");
  EXPECT_EQ(*o->get("title")->text(), "公交车");
  EXPECT_TRUE(o->get("iconType")->isNull());
  EXPECT_EQ(*o->get("drawable")->number(), 0);
  // A missing key gives nullptr, which is different from "iconType", a key stored with a null
  // value.
  EXPECT_EQ(o->get("path"), nullptr);
  EXPECT_EQ(*list[1].number(), -5);
}

TEST(KeyedArchiveTest, EveryTruncationAndForeignBytesDecodeAsAbsent) {
  const std::string bytes = KeyedArchive::encode(sample());
  // Every strict prefix, from the empty string up to one byte short, must be refused.
  for (size_t n = 0; n < bytes.size(); ++n) EXPECT_FALSE(KeyedArchive::decode(bytes.substr(0, n))) << "cut at " << n;
  EXPECT_FALSE(KeyedArchive::decode(bytes + "x")) << "trailing bytes";
  EXPECT_FALSE(KeyedArchive::decode("bplist00\x01\x02"));
  EXPECT_FALSE(KeyedArchive::decode(""));
}

TEST(KeyedArchiveTest, HugeCountsAndDeepNestingAreRefused) {
  std::string huge("BRKA\x01\x03\xff\xff\xff\x7f", 10);  // a list claiming 2^31 elements
  EXPECT_FALSE(KeyedArchive::decode(huge));
  ArchiveValue deep = ArchiveValue(ArchiveValue::List{});
  // The loop wraps the empty list 100 times, giving 101 nested lists, which encode but are refused
  // by decode.
  for (int i = 0; i < 100; ++i) deep = ArchiveValue(ArchiveValue::List{deep});
  EXPECT_FALSE(KeyedArchive::decode(KeyedArchive::encode(deep)));
}

TEST(KeyedArchiveTest, FlippedBytesDecodeAsAbsentOrAsExactlyWhatTheyNowSay) {
  const std::string bytes = KeyedArchive::encode(sample());
  ASSERT_EQ(bytes.substr(0, 4), "BRKA");
  int decoded = 0, refused = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    // The masks flip the low bit, the high bit, and all eight bits.
    for (unsigned char x : {0x01, 0x80, 0xff}) {
      SCOPED_TRACE("byte " + std::to_string(i) + " ^ " + std::to_string(x));
      std::string b = bytes;
      b[i] = static_cast<char>(b[i] ^ x);
      const auto back = KeyedArchive::decode(b);
      // The first 4 bytes are the "BRKA" header, so any change there must be refused.
      if (i < 4) {
        EXPECT_FALSE(back) << "not our archive";
      }
      if (!back) {
        ++refused;
        continue;
      }
      // A changed byte inside a text or a number is read as it now stands:
      // the value written again gives these very bytes, nothing lost or made up.
      ++decoded;
      // Encoding the decoded value again reproduces the changed bytes exactly.
      EXPECT_EQ(KeyedArchive::encode(*back), b);
    }
  }
  // Both answers occur: the texts' bytes take any change, the structure's do not.
  EXPECT_GT(decoded, 0);
  EXPECT_GT(refused, 0);
}
