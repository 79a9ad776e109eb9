/*
 * Tests the process-wide settings held by ConstData: their defaults, that setters keep values
 * until reset() brings the defaults back, that the advert map is handed out as copies, and that
 * one thread can write while another reads. InitialValues pins the defaults that every other test
 * starts from.
 */
#include "data/ConstData.h"

#include <thread>

#include "DataTest.h"
#include "platform/core/Config.h"

namespace {
using data::AdvertBean;
using data::ConstData;

class ConstDataTest : public testsupport::DataTest {};

TEST_F(ConstDataTest, InitialValues) {
  EXPECT_EQ(ConstData::queryUrl(), "http://127.0.0.1:7080/tolmschedule/PhoneQueryAction");
  EXPECT_EQ(ConstData::queryServerBase(), "");
  EXPECT_EQ(ConstData::goServerBase(), "");
  EXPECT_EQ(ConstData::locCityName(), "");
  EXPECT_EQ(ConstData::curCityName(), "选择城市");
  EXPECT_EQ(ConstData::INTERVAL(), 5.0);
  // statusBarHeight is a plain static value rather than an accessor.
  EXPECT_EQ(ConstData::statusBarHeight, 20.0);
  EXPECT_FALSE(ConstData::cityUpdated());
  EXPECT_FALSE(ConstData::adChanged());
  EXPECT_EQ(ConstData::adImgPath(), "");
  EXPECT_TRUE(ConstData::adMap().empty());
  EXPECT_EQ(ConstData::serverAdVersion(), 0);
  EXPECT_EQ(ConstData::mapCenterX(), 0.0);
  EXPECT_EQ(ConstData::mapCenterY(), 0.0);
  EXPECT_EQ(ConstData::userLat(), 0.0);
  EXPECT_EQ(ConstData::userLng(), 0.0);
  EXPECT_TRUE(ConstData::allStations().empty());
}

TEST_F(ConstDataTest, TheDefaultQueryHostIsConfigurable) {
  // The key is set before reset(), because reset() rebuilds the default URL from configuration.
  // Only the host part of the URL changes.
  platform::Config::instance().set(ConstData::kQueryHostKey, "10.1.2.3");
  ConstData::reset();
  EXPECT_EQ(ConstData::queryUrl(), "http://10.1.2.3:7080/tolmschedule/PhoneQueryAction");
}

TEST_F(ConstDataTest, ValuesKeepWhatIsWrittenUntilReset) {
  ConstData::setQueryUrl("http://h:1/tolmschedule/PhoneQueryAction");
  ConstData::setQueryServerBase("http://h:1");
  ConstData::setGoServerBase("http://h:2");
  ConstData::setCurCityName("Staten Island");
  ConstData::setINTERVAL(3.0);
  ConstData::setCityUpdated(true);
  ConstData::setServerAdVersion(12);
  ConstData::setAllStations({data::ZDXX{}});
  EXPECT_EQ(ConstData::queryServerBase(), "http://h:1");
  EXPECT_EQ(ConstData::goServerBase(), "http://h:2");
  EXPECT_EQ(ConstData::curCityName(), "Staten Island");
  EXPECT_EQ(ConstData::INTERVAL(), 3.0);
  EXPECT_TRUE(ConstData::cityUpdated());
  EXPECT_EQ(ConstData::serverAdVersion(), 12);
  EXPECT_EQ(ConstData::allStations().size(), 1u);
  // reset() brings the defaults back; two of the written values are enough to show it.
  ConstData::reset();
  EXPECT_EQ(ConstData::curCityName(), "选择城市");
  EXPECT_EQ(ConstData::INTERVAL(), 5.0);
}

TEST_F(ConstDataTest, AdMapPutReplacesAndCopiesAreSnapshots) {
  auto first = std::make_shared<AdvertBean>();
  first->page = "mainPage";
  ConstData::putAdvert("mainPage", first);
  // auto makes snapshot a separate map of shared pointers, so later puts don't reach it. It still
  // holds first, while the live map now holds second under the same key, plus initPage.
  auto snapshot = ConstData::adMap();
  auto second = std::make_shared<AdvertBean>();
  ConstData::putAdvert("mainPage", second);
  ConstData::putAdvert("initPage", std::make_shared<AdvertBean>());
  EXPECT_EQ(snapshot.size(), 1u);
  EXPECT_EQ(snapshot["mainPage"], first);
  EXPECT_EQ(ConstData::adMap().size(), 2u);
  EXPECT_EQ(ConstData::advertFor("mainPage"), second);
  // An unknown page gives nullptr.
  EXPECT_EQ(ConstData::advertFor("nothing"), nullptr);
  ConstData::clearAdMap();
  EXPECT_TRUE(ConstData::adMap().empty());
}

// One thread rewrites the URL, the whole ad map and a flag 2000 times while this thread reads.
// Each URL read must be whole, with the scheme at the front and the path present, never a mix of
// two writes.
TEST_F(ConstDataTest, WritersOnWorkThreadsAndReadersMeetSafely) {
  std::thread writer([] {
    for (int i = 0; i < 2000; ++i) {
      ConstData::setQueryUrl("http://host" + std::to_string(i) + ":7080/tolmschedule/PhoneQueryAction");
      ConstData::AdMap m;
      m["mainPage"] = std::make_shared<AdvertBean>();
      ConstData::setAdMap(std::move(m));
      ConstData::setCityUpdated(i % 2 == 0);
    }
  });
  size_t seen = 0;
  for (int i = 0; i < 2000; ++i) {
    const std::string url = ConstData::queryUrl();
    EXPECT_EQ(url.rfind("http://", 0), 0u);
    EXPECT_NE(url.find("/tolmschedule/PhoneQueryAction"), std::string::npos);
    seen += ConstData::adMap().size();
  }
  writer.join();
  // Each map the writer stores holds one entry and the starting map is empty, so 2000 reads can
  // see at most 2000 entries in all.
  EXPECT_LE(seen, 2000u);
}

}  // namespace
