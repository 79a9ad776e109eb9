/*
 * These tests cover TransitData loading, which pairs the stop table with the timetable. They check
 * coordinate unpacking, the 113 line directions of the shared data in travel order, the stop table
 * bytes kept for replies, warnings for timetables that do not fit, and runtime_error for files
 * that cannot be read. SmallNetwork writes its three-stop network into a temporary directory and
 * removes it afterwards.
 */
#include "TransitData.h"

#include <fstream>

#include "AppTest.h"
#include "SmallNetwork.h"

namespace {

using busdata::TransitData;

class TransitDataTest : public testsupport::AppTest {};

TEST_F(TransitDataTest, DecodesPackedCoordinatesAsTheAppDoes) {
  // 70456789 splits into 117 degrees and a remainder of 256789, and 0.256789*100/60 gives the
  // fractional part 0.42798166...
  EXPECT_DOUBLE_EQ(TransitData::convertCoordinate(70456789), 117.42798166666667);
  EXPECT_DOUBLE_EQ(TransitData::convertCoordinate(-1000000), -1.6666666666666665);
  EXPECT_DOUBLE_EQ(TransitData::convertCoordinate(0), 0.0);
  EXPECT_DOUBLE_EQ(TransitData::convertCoordinate(24300000), 40.5);
}

TEST_F(TransitDataTest, LoadsTheSharedNetworkInTravelOrder) {
  const auto d = TransitData::load(testsupport::sharedDataDir() / "staten-island-stops.json",
                                   testsupport::sharedDataDir() / "staten-island-schedule.json");
  EXPECT_EQ(d.lines().size(), 113u);
  EXPECT_TRUE(d.warnings().empty());
  for (const auto& [key, line] : d.lines()) {
    SCOPED_TRACE("line " + std::to_string(key.first) + " direction " + std::to_string(key.second));
    ASSERT_TRUE(line.hasTimetable());
    for (size_t i = 1; i < line.stops.size(); ++i) {
      if (line.sxx == 0) {
        EXPECT_LT(line.stops[i - 1].zd, line.stops[i].zd);
      } else {
        EXPECT_GT(line.stops[i - 1].zd, line.stops[i].zd);
      }
    }
    // Staten Island.
    EXPECT_NEAR(line.stops.front().lat, 40.58, 0.2);
    EXPECT_NEAR(line.stops.front().lon, -74.15, 0.2);
  }
  EXPECT_NEAR(d.centreLat(), 40.6, 0.1);
  EXPECT_NEAR(d.centreLon(), -74.12, 0.1);
  ASSERT_NE(d.find(100, 0), nullptr);
  EXPECT_EQ(d.find(100, 0)->name, "S40");
  EXPECT_EQ(d.find(100, 7), nullptr);
}

TEST_F(TransitDataTest, KeepsTheStopTableBytesForServing) {
  SmallNetwork net;
  const auto d = TransitData::load(net.stops, net.schedule);
  std::ifstream in(net.stops);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(d.stopTableReply(), file);
  const auto* dir1 = d.find(1, 1);
  ASSERT_NE(dir1, nullptr);
  ASSERT_EQ(dir1->stops.size(), 3u);
  // Direction 1 is stored in travel order, starting from the highest stop number, C at latitude
  // 40.8.
  EXPECT_EQ(dir1->stops.front().zd, 3);  // descending along travel
  EXPECT_DOUBLE_EQ(dir1->stops.front().lat, 40.8);
}

TEST_F(TransitDataTest, TimetableThatDoesNotFitGivesAWarningAndNoBuses) {
  SmallNetwork net;
  std::ofstream(net.schedule) << R"({"lines":[{"XL":"1","SXX":"0","offsets":[0,100],"departures":[28800]},)"
                              << R"({"XL":"9","SXX":"0","offsets":[0],"departures":[1]}]})";
  const auto d = TransitData::load(net.stops, net.schedule);
  EXPECT_EQ(d.warnings().size(), 2u);
  EXPECT_FALSE(d.find(1, 0)->hasTimetable());
}

TEST_F(TransitDataTest, UnreadableFilesThrowWithTheReason) {
  SmallNetwork net;
  const auto missing = net.dir / "missing.json";
  EXPECT_THROW(TransitData::load(missing, net.schedule), std::runtime_error);
  // Each of these stop tables must make load throw, whether the JSON is incomplete, the list is
  // missing, or a row or its JD field is wrong.
  const std::pair<const char*, const char*> bad[] = {
      {"{\"list\":[", "not JSON"},
      {"[1,2]", "no list"},
      {R"({"list":[{"ZDNAME":"A","ZD":1,"JD":"x","WD":"1","XL":"1","SXX":"0"}]})", "JD not an integer"},
      {R"({"list":[{"ZDNAME":"A","ZD":1,"WD":"1","XL":"1","SXX":"0"}]})", "JD missing"},
      {R"({"list":[7]})", "row not an object"},
  };
  for (const auto& [text, why] : bad) {
    SCOPED_TRACE(why);
    std::ofstream(net.stops) << text;
    EXPECT_THROW(TransitData::load(net.stops, net.schedule), std::runtime_error) << why;
  }
}

}  // namespace
