/*
 * Tests TransferManager against the database that TripTest prepares for each case. It covers the
 * saved station and place histories with their home and work marks, the text form of coordinates,
 * the steps built for direct and one-change plans, and counting stations along one direction of a
 * line. Histories are checked both through the manager and through raw SQL, so the stored type
 * marks and SQLite storage classes are visible.
 */
#include <gtest/gtest.h>

#include "TripTest.h"
#include "platform/sql/Statement.h"
#include "trip/planner/TransferManager.h"

using platform::map::PoiInfo;
using trip::StepBean;
using trip::TransferBean;
using trip::TransferManager;
using trip::TransferStation;

namespace {

class TransferManagerTest : public TripTest {
 protected:
  // Rows of a history table as "name:type:lat:lng".
  std::vector<std::string> rows(const std::string& table) {
    std::vector<std::string> out;
    // The fifth field is SQLite's storage class of lat. A place row therefore ends like
    // ":36.5:116.0:text", while a station row, with no coordinates, ends in two empty fields and
    // "null".
    auto st = db().prepare("SELECT addrName, type, lat, lng, typeof(lat) FROM " + table);
    while (st.step())
      out.push_back(st.text(0) + ":" + std::to_string(st.int64(1)) + ":" + st.text(2) + ":" + st.text(3) + ":" +
                    st.text(4));
    return out;
  }
  static PoiInfo place(const std::string& name, double lat, double lng) {
    PoiInfo p;
    p.name = name;
    p.pt = {lat, lng};
    return p;
  }
  void SetUp() override {
    TripTest::SetUp();
    // Made once the case's own home is open.
    manager_.emplace();
  }
  // The manager is held in an optional so that it is built in SetUp, after TripTest::SetUp, rather
  // than with the fixture before the base setup has run.
  std::optional<TransferManager> manager_;
};

TEST(TransferRecordsTest, NewRecordsAreEmptyAndCopiesAreIndependent) {
  const TransferBean plan;
  EXPECT_FALSE(plan.startSta || plan.endSta || plan.lineCode || plan.lineName || plan.sxx || plan.zd || plan.zdname);
  EXPECT_TRUE(plan.passStation.empty());
  const StepBean step;
  EXPECT_EQ(step.description, std::string());
  EXPECT_FALSE(step.lineCode || step.lineName || step.sxx || step.zdName || step.zd || step.type || step.passNum ||
               step.walkDis);
  TransferBean original;
  original.passStation.push_back(TransferStation{});
  TransferBean copy = original;
  copy.passStation.front().lineName = "5";
  copy.passStation.push_back(TransferStation{});
  EXPECT_EQ(original.passStation.size(), 1u);
  EXPECT_FALSE(original.passStation.front().lineName);
}

TEST_F(TransferManagerTest, StationHistoryKeepsItsOrderAndOneHomeAndOneWork) {
  std::string home = "kept", work = "kept too";
  // When there are no rows, the output arguments are not written at all, so later reads clear them
  // first.
  EXPECT_TRUE(manager_->getStationHistory(home, work).empty());
  EXPECT_EQ(home, "kept") << "an empty history leaves the caller's values";
  EXPECT_EQ(work, "kept too");

  for (const char* name : {"O'Brien Av", "B", "C", "B"}) manager_->addStationHistory(name);
  home.clear();
  work.clear();
  EXPECT_EQ(manager_->getStationHistory(home, work), (std::vector<std::string>{"O'Brien Av", "B", "C"}))
      << "a name already there is not added again";
  EXPECT_EQ(home, "");

  manager_->setHomeStation("O'Brien Av");
  manager_->setHomeStation("C");  // the new home takes the mark from the old one
  manager_->setWorkStation("B");
  manager_->setWorkStation("Nowhere");  // not in the history: nothing changes
  // Type 1 is an unmarked row, 2 is home and 3 is work. O'Brien Av gave its 2 to C, and B took 3;
  // "Nowhere" added no row.
  EXPECT_EQ(rows("transfer2_his"), (std::vector<std::string>{"O'Brien Av:1:::null", "B:3:::null", "C:2:::null"}));
  EXPECT_EQ(manager_->getStationHistory(home, work).size(), 3u);
  EXPECT_EQ(home, "C");
  EXPECT_EQ(work, "B");

  manager_->setWorkStation("C");  // the home row becomes work: no home is left
  home.clear();
  work.clear();
  manager_->getStationHistory(home, work);
  EXPECT_EQ(home, "");
  EXPECT_EQ(work, "C");

  // This manager is built before the clear and still reads the emptied table, so the history lives
  // in the database. The seeded "h" and "w" survive because the list is empty.
  TransferManager other;  // a second manager sees the same history
  manager_->clearStationHistory();
  home = "h";
  work = "w";
  EXPECT_TRUE(other.getStationHistory(home, work).empty());
  EXPECT_EQ(home, "h");
  EXPECT_EQ(work, "w");
}

TEST_F(TransferManagerTest, ReadingLetsTheLastMarkedRowWin) {
  // Stores written before marks were moved can hold two homes.
  for (const char* name : {"A", "B", "C"}) manager_->addStationHistory(name);
  // Setting the marks in raw SQL bypasses the setters, which move a mark. Reading then meets three
  // home rows, and the caller sees the last one.
  db().exec("UPDATE transfer2_his SET type = 2");
  std::string home, work;
  manager_->getStationHistory(home, work);
  EXPECT_EQ(home, "C");
}

TEST_F(TransferManagerTest, PlaceHistoryStoresCoordinatesAsText) {
  manager_->addPlaceHistory(place("Fort Wadsworth", 36.5, 116));
  manager_->addPlaceHistory(place("St. George's", 40.643747, -74.073643));
  manager_->addPlaceHistory(place("Fort Wadsworth", 1, 2));  // already there
  manager_->addPlaceHistory(PoiInfo{});                      // no name: not stored
  EXPECT_EQ(rows("transfer_his2"),
            (std::vector<std::string>{"Fort Wadsworth:1:36.5:116.0:text", "St. George's:1:40.643747:-74.073643:text"}));
  // Rows are matched by name only. The 0, 0 passed here is not stored, and reading returns the
  // row's own coordinates.
  manager_->setHomePlace(place("St. George's", 0, 0));
  manager_->setWorkPlace(place("Fort Wadsworth", 0, 0));
  manager_->setHomePlace(PoiInfo{});  // no name: nothing changes
  PoiInfo home, work;
  home.address = "kept";
  // Only the name and point of the caller's records are written. Each listed entry carries just
  // those two fields, so it equals a record built by place().
  const auto list = manager_->getPlaceHistory(home, work);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], place("Fort Wadsworth", 36.5, 116));
  EXPECT_EQ(home.name, "St. George's");
  EXPECT_EQ(home.pt, (platform::map::Coordinate2D{40.643747, -74.073643}));
  EXPECT_EQ(home.address, "kept") << "the caller's record is changed, not replaced";
  EXPECT_EQ(work.name, "Fort Wadsworth");

  manager_->setHomePlace(place("Fort Wadsworth", 0, 0));  // the work row becomes home
  PoiInfo home2, work2;
  manager_->getPlaceHistory(home2, work2);
  EXPECT_EQ(home2.name, "Fort Wadsworth");
  EXPECT_FALSE(work2.name);
  manager_->clearPlaceHistory();
  EXPECT_TRUE(manager_->getPlaceHistory(home2, work2).empty());
}

TEST_F(TransferManagerTest, CoordinateTexts) {
  struct Case {
    double value;
    const char* text;
  };
  // Whole numbers keep ".0", at most 15 significant digits survive, and small values use a
  // two-digit exponent.
  for (const Case& c : {Case{36.5, "36.5"}, Case{116, "116.0"}, Case{-74, "-74.0"}, Case{0, "0.0"},
                        Case{40.123456789012345, "40.1234567890123"}, Case{1e-5, "1e-05"}}) {
    EXPECT_EQ(TransferManager::coordinateText(c.value), c.text);
    EXPECT_DOUBLE_EQ(TransferManager::coordinateValue(c.text), std::stod(c.text));
  }
  EXPECT_EQ(TransferManager::coordinateValue(""), 0.0);
  EXPECT_EQ(TransferManager::coordinateValue("north"), 0.0);
  // Only a leading number is parsed. Text that has none gives 0.
  EXPECT_EQ(TransferManager::coordinateValue("12.5 N"), 12.5);
}

TEST_F(TransferManagerTest, StepsOfDirectAndChangePlans) {
  // Line 12 in direction 0 passes A..H (the alighting name G twice); line 5
  // in direction 1 runs from order 9 down to 1.
  loadCity(nlohmann::json::array({
      stop("A", 1, 12, "12路", 0),
      stop("B", 2, 12, "12路", 0),
      stop("C", 3, 12, "12路", 0),
      stop("D", 4, 12, "12路", 0),
      stop("E", 5, 12, "12路", 0),
      stop("F", 6, 12, "12路", 0),
      stop("G", 7, 12, "12路", 0),
      stop("G", 8, 12, "12路", 0),
      stop("H", 9, 12, "12路", 0),
      stop("X", 1, 5, "5路", 1),
      stop("C", 5, 5, "5路", 1),
      stop("Y", 9, 5, "5路", 1),
  }));
  TransferBean direct;
  direct.startSta = "C";
  direct.endSta = "G";
  direct.lineCode = 12;
  direct.lineName = "12路";
  direct.sxx = 0;
  const auto steps = manager_->getTransferSteps(direct);
  EXPECT_EQ(steps.startSta, "C");
  EXPECT_EQ(steps.endSta, "G");
  ASSERT_EQ(steps.steps.size(), 2u);
  // C is index 2 in the order A..H. G matches at 6 and then at 7, and the later match wins, so 7 -
  // 2 = 5. The direction named is H, the last row read.
  EXPECT_EQ(steps.steps[0].description, "在C上车，乘坐12路（方向：H）经过5站") << "to the later of the two G rows";
  EXPECT_EQ(steps.steps[0].type, 0);
  EXPECT_EQ(steps.steps[0].zdName, "C");
  EXPECT_EQ(steps.steps[0].lineCode, 12);
  EXPECT_EQ(steps.steps[1].description, "在G下车，到达终点站");
  EXPECT_EQ(steps.steps[1].type, 1);

  TransferBean change = direct;
  change.endSta = "X";
  change.zd = 3;
  change.zdname = "C";
  change.startSta = "A";
  change.passStation.push_back(TransferStation{5, "5路", 1, 5, std::nullopt});
  const auto legs = manager_->getTransferSteps(change).steps;
  ASSERT_EQ(legs.size(), 4u);
  EXPECT_EQ(legs[0].description, "在A上车，乘坐12路（方向：H）经过2站");
  EXPECT_EQ(legs[1].description, "在C下车，步行至 C");
  EXPECT_EQ(legs[1].zdName, "C");
  EXPECT_EQ(legs[2].description, "在C上车，乘坐5路（方向：X）经过1站");
  EXPECT_EQ(legs[2].lineCode, 5);
  EXPECT_EQ(legs[2].sxx, 1);
  EXPECT_EQ(legs[2].zdName, "C");
  EXPECT_EQ(legs[3].description, "在X下车，到达终点站");
  for (const auto& s : legs) EXPECT_FALSE(s.zd || s.passNum || s.walkDis);
  EXPECT_EQ((std::vector<int64_t>{*legs[0].type, *legs[1].type, *legs[2].type, *legs[3].type}),
            (std::vector<int64_t>{0, 1, 0, 1}));

  // A line without stops (the table emptied) still gives its step.
  TransferBean gone = direct;
  gone.lineCode = 999;
  EXPECT_EQ(manager_->getTransferSteps(gone).steps[0].description, "在C上车，乘坐12路（方向：）经过0站");
}

TEST_F(TransferManagerTest, CountStations) {
  loadCity(nlohmann::json::array({
      stop("P", 1, 3, "3", 0),
      stop("Q", 2, 3, "3", 0),
      stop("R", 3, 3, "3", 0),
      stop("S", 4, 3, "3", 0),
      stop("Q", 4, 3, "3", 1),
      stop("R", 3, 3, "3", 1),
      stop("P", 1, 3, "3", 1),
  }));
  struct Case {
    std::string from, to;
    int64_t sxx;
    int64_t count;
    std::string terminal;
  };
  // Direction 1 reads Q, R, P. A missing name keeps index 0, so Q to Nowhere gives |0 - 1| = 1. A
  // reversed pair still counts positive. When from equals to, only boarding is set, so R to R
  // gives |0 - 2| = 2.
  for (const Case& c : {Case{"P", "S", 0, 3, "S"}, Case{"Q", "R", 1, 1, "P"}, Case{"S", "P", 0, 3, "S"},
                        Case{"Nowhere", "R", 0, 2, "S"}, Case{"Q", "Nowhere", 0, 1, "S"}, Case{"R", "R", 0, 2, "S"},
                        Case{"P", "Q", 2, 0, "unchanged"}}) {
    // Only the direction 2 case starts from "unchanged", since it returns 0 without reading rows
    // and must leave the caller's text untouched.
    std::string terminal = c.sxx == 2 ? "unchanged" : "";
    EXPECT_EQ(manager_->countStations(c.from, c.to, 3, c.sxx, terminal), c.count) << c.from << "->" << c.to;
    EXPECT_EQ(terminal, c.terminal) << c.from << "->" << c.to;
  }
}

}  // namespace
