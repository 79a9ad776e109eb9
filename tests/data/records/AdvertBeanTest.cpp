/*
 * Checks how AdvertBean turns its optional list of InterfaceBean entries into archive bytes with
 * getListData and back with setListData. The tests round-trip lists, then feed truncated,
 * bit-flipped and wrongly shaped archives. After a failed load, setListData must leave iList
 * absent rather than keep an earlier list, and any list it does give must hold no null entries.
 * The image helper builds entries whose webURL is the icon URL plus "?open", so after decoding
 * each value shows which field it came from.
 */
#include "data/records/AdvertBean.h"

#include <gtest/gtest.h>

namespace {
using data::AdvertBean;
using data::InterfaceBean;
using platform::ArchiveObject;
using platform::ArchiveValue;
using platform::KeyedArchive;

std::shared_ptr<InterfaceBean> image(const std::string& url, std::optional<std::string> path) {
  auto b = std::make_shared<InterfaceBean>();
  b->icon = url;
  b->webURL = url + "?open";
  b->path = std::move(path);
  return b;
}

TEST(AdvertBeanTest, Defaults) {
  AdvertBean a;
  // A new advert has no page, showType or list, and a delay of zero.
  EXPECT_FALSE(a.page || a.showType || a.iList);
  EXPECT_EQ(a.delay, 0);
}

// No list gives no bytes at all, which differs from an empty list: the next test shows an empty
// list still archives and decodes back as present and empty.
TEST(AdvertBeanTest, AbsentListGivesNoData) { EXPECT_EQ(AdvertBean().getListData(), std::nullopt); }

TEST(AdvertBeanTest, EmptyListRoundTripsAsEmpty) {
  AdvertBean a;
  a.iList.emplace();
  auto bytes = a.getListData();
  ASSERT_TRUE(bytes);
  AdvertBean b;
  b.setListData(*bytes);
  ASSERT_TRUE(b.iList);
  EXPECT_TRUE(b.iList->empty());
}

TEST(AdvertBeanTest, ImagesRoundTripInOrder) {
  AdvertBean a;
  a.iList = std::vector{image("http://h/1.png", "1.png"), image("http://h/2.png", std::nullopt)};
  (*a.iList)[0]->gId = 4;
  (*a.iList)[1]->drawable = 0;
  // gId is set on the first entry and drawable 0 on the second to show which fields the archive
  // carries: gId comes back absent, while drawable 0 comes back as a present zero.
  AdvertBean b;
  b.setListData(*a.getListData());
  ASSERT_TRUE(b.iList);
  ASSERT_EQ(b.iList->size(), 2u);
  EXPECT_EQ((*b.iList)[0]->icon, "http://h/1.png");
  EXPECT_EQ((*b.iList)[0]->webURL, "http://h/1.png?open");
  EXPECT_EQ((*b.iList)[0]->path, "1.png");
  EXPECT_FALSE((*b.iList)[0]->gId);
  EXPECT_FALSE((*b.iList)[0]->drawable);
  EXPECT_EQ((*b.iList)[1]->path, std::nullopt);
  EXPECT_EQ((*b.iList)[1]->drawable, 0);
  EXPECT_FALSE((*b.iList)[1]->title);
  // The decoded entries are new objects, not the archived ones.
  EXPECT_NE((*b.iList)[0].get(), (*a.iList)[0].get());
}

TEST(AdvertBeanTest, EveryTruncationIsRejected) {
  AdvertBean a;
  a.iList = std::vector{image("http://h/1.png", "1.png"), image("http://h/2.png", "2.png")};
  const std::string bytes = *a.getListData();
  // Every prefix is tried, from zero bytes up to one byte short of the full archive, so each cut
  // point must be rejected, not just the obvious ones.
  for (size_t n = 0; n < bytes.size(); ++n) {
    AdvertBean b;
    b.iList.emplace();  // an earlier list must not survive a failed load
    b.setListData(std::string_view(bytes).substr(0, n));
    EXPECT_FALSE(b.iList) << "length " << n;
  }
}

TEST(AdvertBeanTest, DamagedBytesGiveNoList) {
  AdvertBean a;
  a.iList = std::vector{image("http://h/1.png", "1.png")};
  const std::string good = *a.getListData();
  // The first four inputs are the empty string, plain text, 64 bytes of 0xff and a good archive
  // with one byte appended. The bit-flipped copies pushed after them may still decode to
  // something, so for those only the absence of null entries is required.
  std::vector<std::string> damaged = {"", "not an archive", std::string(64, '\xff'), good + "x"};
  for (size_t i = 0; i < good.size(); ++i) {
    std::string flipped = good;
    flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
    damaged.push_back(flipped);
  }
  for (const auto& bytes : damaged) {
    AdvertBean b;
    b.setListData(bytes);  // must not crash; any list it gives is a list of entries
    if (b.iList) {
      for (const auto& e : *b.iList) EXPECT_NE(e, nullptr);
    }
  }
  // Only the first four damaged inputs must give no list; i follows their order in the vector.
  for (size_t i = 0; i < 4; ++i) {
    AdvertBean b;
    b.setListData(damaged[i]);
    EXPECT_FALSE(b.iList) << i;
  }
}

TEST(AdvertBeanTest, WrongRootsGiveNoList) {
  ArchiveObject other;
  other.className = "AdvertBean";
  ArchiveValue::List mixed{ArchiveValue(InterfaceBean().encodeWithCoder()), ArchiveValue(other)};
  ArchiveValue::List withText{ArchiveValue(InterfaceBean().encodeWithCoder()), ArchiveValue("x")};
  // Each root is a well-formed archive of the wrong shape. The list is taken only when it is a
  // list whose every element is an InterfaceBean object, so a single entry, a list mixing in an
  // object of another class, and a list holding text are all refused.
  const ArchiveValue roots[] = {
      ArchiveValue(),                                   // null
      ArchiveValue("a text"),                           // text
      ArchiveValue(int64_t{3}),                         // number
      ArchiveValue(InterfaceBean().encodeWithCoder()),  // one entry, not a list
      ArchiveValue(mixed),                              // list with another class
      ArchiveValue(withText),                           // list with a text
  };
  for (const auto& root : roots) {
    // The pointer difference gives the root's index for the failure message.
    SCOPED_TRACE("root " + std::to_string(&root - roots));
    AdvertBean b;
    b.setListData(KeyedArchive::encode(root));
    EXPECT_FALSE(b.iList);
  }
}

}  // namespace
