/*
 * Checks InterfaceBean's archive form: encodeWithCoder writes an object of class InterfaceBean
 * with six keys in a fixed order, and initWithCoder reads it back field by field. gId has no key,
 * so it never survives a round trip. A key holding the wrong kind of value leaves its field absent
 * instead of being converted.
 */
#include "data/records/InterfaceBean.h"

#include <gtest/gtest.h>

namespace {
using data::InterfaceBean;
using platform::ArchiveObject;
using platform::ArchiveValue;

// The key order encodeWithCoder is expected to write, one key per field except gId.
const char* const kKeys[] = {"icon", "iconType", "title", "webURL", "drawable", "path"};

TEST(InterfaceBeanTest, ANewEntryArchivesAsSixNulls) {
  ArchiveObject o = InterfaceBean().encodeWithCoder();
  EXPECT_EQ(o.className, "InterfaceBean");
  ASSERT_EQ(o.values.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(o.values[i].first, kKeys[i]);
    EXPECT_TRUE(o.values[i].second.isNull()) << kKeys[i];
  }
  InterfaceBean back = InterfaceBean::initWithCoder(o);
  EXPECT_FALSE(back.gId || back.icon || back.iconType || back.title || back.webURL || back.drawable || back.path);
}

TEST(InterfaceBeanTest, FieldsRoundTripButGId) {
  InterfaceBean b;
  b.gId = 9;
  b.icon = "http://h/a/b.png";
  b.iconType = "1";
  b.title = "公交车";
  b.webURL = "http://h/page?a=1&b='x'";
  b.drawable = 0;
  b.path = "b.png";
  ArchiveObject o = b.encodeWithCoder();
  // drawable 0 must be archived as the number zero, not dropped as if it were absent.
  ASSERT_NE(o.get("drawable"), nullptr);
  ASSERT_NE(o.get("drawable")->number(), nullptr);
  EXPECT_EQ(*o.get("drawable")->number(), 0);
  InterfaceBean back = InterfaceBean::initWithCoder(o);
  EXPECT_FALSE(back.gId);
  EXPECT_EQ(back.icon, b.icon);
  EXPECT_EQ(back.iconType, b.iconType);
  EXPECT_EQ(back.title, b.title);
  EXPECT_EQ(back.webURL, b.webURL);
  EXPECT_EQ(back.drawable, 0);
  EXPECT_EQ(back.path, b.path);
}

TEST(InterfaceBeanTest, MissingOrWrongKindKeysLeaveFieldsAbsent) {
  ArchiveObject o;
  o.className = "InterfaceBean";
  // Only title holds the right kind of value here: the text "3" is not turned into a number, and
  // an empty list where text belongs also leaves path absent.
  o.set("icon", ArchiveValue(int64_t{5}));  // a number where text belongs
  o.set("title", ArchiveValue("t"));
  o.set("drawable", ArchiveValue("3"));  // text where a number belongs
  o.set("path", ArchiveValue(ArchiveValue::List{}));
  InterfaceBean b = InterfaceBean::initWithCoder(o);
  EXPECT_FALSE(b.icon);
  EXPECT_FALSE(b.iconType);
  EXPECT_EQ(b.title, "t");
  EXPECT_FALSE(b.webURL);
  EXPECT_FALSE(b.drawable);
  EXPECT_FALSE(b.path);
}

}  // namespace
