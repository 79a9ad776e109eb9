// The plain value records: their defaults and that copies share nothing.
#include <gtest/gtest.h>

#include "data/records/BusBean.h"
#include "data/records/BusTime.h"
#include "data/records/City.h"
#include "data/records/LineBean.h"
#include "data/records/LineHistory.h"
#include "data/records/NoticeBean.h"
#include "data/records/StationBean.h"
#include "data/records/SwitchCity.h"
#include "data/records/ZDXX.h"

namespace {
using namespace data;

// A new line has every optional field absent and no stations.
TEST(RecordsTest, LineBeanStartsEmpty) {
  LineBean l;
  EXPECT_FALSE(l.gid || l.lineCode || l.lineName || l.sxx || l.beginStation || l.secondStation || l.endStation);
  EXPECT_TRUE(l.stations.empty());
}

// Every optional field of each record starts absent, and the station's list of lines through it
// starts empty.
TEST(RecordsTest, StationAndBusStartEmpty) {
  StationBean s;
  EXPECT_FALSE(s.gid || s.stationId || s.stationName || s.sxx || s.lat || s.lng || s.distance);
  EXPECT_TRUE(s.busLineList.empty());
  BusBean b;
  EXPECT_FALSE(b.gid || b.lat || b.lng || b.busCode || b.sxx || b.lineId || b.leftDistance || b.leftStation);
  ZDXX z;
  EXPECT_FALSE(z.xl || z.xlName || z.zd || z.zdname || z.sxx || z.jd || z.wd);
  LineHistory h;
  EXPECT_FALSE(h.lineHisId || h.lineName || h.sxx || h.secondStation || h.beginStation || h.endStation);
  BusTime t;
  EXPECT_FALSE(t.gid || t.lineCode || t.sxx || t.beginTime || t.endTime);
  NoticeBean n;
  EXPECT_FALSE(n.title || n.content);
}

// Unlike the other records, cityCode starts at zero rather than absent, and SwitchCity's centre
// coordinates start as empty strings rather than absent values.
TEST(RecordsTest, CityAndSwitchCityDefaults) {
  City c;
  EXPECT_EQ(c.cityCode, 0);
  EXPECT_FALSE(c.province || c.cityName);
  SwitchCity s;
  EXPECT_EQ(s.cityCode, 0);
  EXPECT_FALSE(s.cityName || s.serverPort || s.goServerPort || s.ip);
  EXPECT_EQ(s.centerX, "");
  EXPECT_EQ(s.centerY, "");
}

// The copy must be independent through both levels of nesting: renaming, changing a nested station
// or a line through it, or appending a station in the copy leaves the original's size and names
// untouched.
TEST(RecordsTest, CopiesAreIndependent) {
  LineBean a;
  a.lineName = "S40";
  StationBean st;
  st.stationName = "Ferry";
  LineBean through;
  through.lineName = "S44";
  st.busLineList.push_back(through);
  a.stations.push_back(st);

  LineBean b = a;
  b.stations[0].stationName = "Changed";
  b.stations[0].busLineList[0].lineName = "X";
  b.stations.push_back(StationBean{});
  b.lineName = "S48";

  ASSERT_EQ(a.stations.size(), 1u);
  EXPECT_EQ(a.stations[0].stationName, "Ferry");
  EXPECT_EQ(a.stations[0].busLineList[0].lineName, "S44");
  EXPECT_EQ(a.lineName, "S40");
}

}  // namespace
