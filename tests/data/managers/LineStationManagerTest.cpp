#include <gtest/gtest.h>

#include "ManagerTest.h"
#include "PlainTables.h"
#include "data/BusMonitor.h"
#include "data/LineManager.h"
#include "data/StationManager.h"

using data::LineBean;
using data::LineHistory;
using data::LineManager;
using data::StationManager;

class LineStationManagerTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    serveSmallCity();
    ASSERT_TRUE(data::CityManager::getInstance()->updateCityServer(false));
    lines_.emplace();
    stations_.emplace();
  }
  static std::vector<std::string> names(const std::vector<LineBean>& lines) {
    std::vector<std::string> out;
    for (auto& l : lines) out.push_back(*l.lineName + "/" + std::to_string(*l.sxx));
    return out;
  }
  // Made after the city manager of the case exists.
  std::optional<LineManager> lines_;
  std::optional<StationManager> stations_;
};

TEST_F(LineStationManagerTest, QueryLinesByPrefixWithLikeMeaning) {
  struct Case {
    std::optional<std::string> text;
    std::vector<std::string> want;
  };
  const std::vector<Case> cases = {
      {std::nullopt, {"S40/0", "S40/1", "s42/0", "1路/0", "1路/1"}},
      {"", {"S40/0", "S40/1", "s42/0", "1路/0", "1路/1"}},
      {"S4", {"S40/0", "S40/1", "s42/0"}},  // ASCII letters match either case
      {"s40", {"S40/0", "S40/1"}},
      {"1", {"1路/0", "1路/1"}},
      {"_4", {"S40/0", "S40/1", "s42/0"}},  // "_" stays a wildcard
      {"%路", {"1路/0", "1路/1"}},
      {"S40'", {}},  // a quote finds nothing and breaks nothing
      {"x' OR '1'='1", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(names(lines_->queryLines(c.text)), c.want) << c.text.value_or("<none>");
  auto first = lines_->queryLines(std::string("S40")).at(0);
  EXPECT_EQ(first.gid, 1);
  EXPECT_EQ(first.lineCode, 100);
  EXPECT_EQ(first.beginStation, "A");
  EXPECT_EQ(first.secondStation, "B");
  EXPECT_EQ(first.endStation, "St. John's");
  EXPECT_TRUE(first.stations.empty());
  EXPECT_TRUE(console_->lines().empty() || console_->lines().back().find("failed") == std::string::npos);
}

TEST_F(LineStationManagerTest, GetLineListsStopsInTravelOrderWithDistances) {
  auto zero = lines_->getLine(100, 0);
  ASSERT_EQ(zero.stations.size(), 3u);
  EXPECT_EQ(zero.stations[0].stationName, "A");
  EXPECT_EQ(zero.stations[2].stationName, "St. John's");
  EXPECT_EQ(zero.stations[0].distance, 0.0);
  EXPECT_EQ(*zero.stations[1].distance, data::BusMonitor::getDistance(*zero.stations[0].lng, *zero.stations[0].lat,
                                                                      *zero.stations[1].lng, *zero.stations[1].lat));
  EXPECT_GT(*zero.stations[1].distance, 0.0);
  EXPECT_EQ(zero.lineName, "S40");
  EXPECT_EQ(zero.beginStation, "A");
  EXPECT_EQ(zero.endStation, "St. John's");
  EXPECT_FALSE(zero.secondStation);
  EXPECT_FALSE(zero.gid);
  EXPECT_EQ(zero.lineCode, 100);
  EXPECT_EQ(zero.sxx, 0);
  EXPECT_DOUBLE_EQ(*zero.stations[0].lat, 40.5);
  EXPECT_DOUBLE_EQ(*zero.stations[0].lng, 74.0);

  auto one = lines_->getLine(100, 1);
  ASSERT_EQ(one.stations.size(), 3u);
  EXPECT_EQ(one.stations.front().stationId, 3);
  EXPECT_EQ(one.stations.back().stationId, 1);
  EXPECT_EQ(one.beginStation, "St. John's");
  auto single = lines_->getLine(101, 0);
  EXPECT_EQ(single.beginStation, single.endStation);
  auto none = lines_->getLine(101, 1);
  EXPECT_FALSE(none.lineCode);
  EXPECT_FALSE(none.sxx);
  EXPECT_TRUE(none.stations.empty());
}

TEST_F(LineStationManagerTest, LineHistoryKeepsOrderAndSecondStations) {
  EXPECT_TRUE(lines_->getLineHistory().empty());
  LineHistory a{100, "S40", 0, "B", "A", "St. John's"};
  LineHistory b{102, "1路", 1, std::nullopt, "C", "B"};
  lines_->addLineHistory(a);
  lines_->addLineHistory(b);
  lines_->addLineHistory(a);  // no key: callers test for duplicates
  auto his = lines_->getLineHistory();
  ASSERT_EQ(his.size(), 3u);
  EXPECT_EQ(his[0].lineHisId, 100);
  EXPECT_EQ(his[0].secondStation, "B");
  EXPECT_EQ(his[0].endStation, "St. John's");
  EXPECT_EQ(his[1].lineName, "1路");
  EXPECT_FALSE(his[1].secondStation);
  lines_->clearLineHistory();
  EXPECT_TRUE(lines_->getLineHistory().empty());
}

TEST_F(LineStationManagerTest, BeginTextSplitsAtTheFirstSemicolon) {
  struct Case {
    const char* text;
    std::optional<std::string> begin, second;
  };
  for (const auto& c :
       std::vector<Case>{{"A;B", "A", "B"}, {"A;", "A", ""}, {"A;B;C", "A", "B;C"}, {"A", "A", std::nullopt}}) {
    SCOPED_TRACE(c.text);
    std::optional<std::string> begin, second;
    LineManager::splitBeginText(c.text, begin, second);
    EXPECT_EQ(begin, c.begin) << c.text;
    EXPECT_EQ(second, c.second) << c.text;
  }
}

TEST_F(LineStationManagerTest, StationSearchAndLinesThroughAStop) {
  EXPECT_EQ(stations_->queryStations("John"), std::vector<std::string>{"St. John's"});
  EXPECT_EQ(stations_->queryStations("'s"), std::vector<std::string>{"St. John's"});
  EXPECT_EQ(stations_->queryStations("").size(), 5u) << "every distinct name";
  EXPECT_TRUE(stations_->queryStations("x' OR '1'='1").empty());

  auto through = stations_->getStationLines("B");
  EXPECT_EQ(names(through), (std::vector<std::string>{"S40/0", "S40/1", "1路/0", "1路/1"}));
  EXPECT_EQ(through[0].beginStation, "A");
  EXPECT_EQ(through[0].secondStation, "B");
  EXPECT_FALSE(through[0].gid);
  EXPECT_TRUE(stations_->getStationLines("Nowhere").empty());
  EXPECT_EQ(stations_->getStationLines("St. John's").size(), 2u);

  // A stop whose line has no line_info row for that direction adds nothing.
  data::CityManager::getInstance()->getDBHelper()->getDB()->exec(
      "DELETE FROM line_info WHERE lineCode = 102 AND sxx = 1");
  EXPECT_EQ(names(stations_->getStationLines("C")), std::vector<std::string>{"1路/0"});
}

TEST_F(LineStationManagerTest, StopNameSearchFollowsEveryChangeOfTheStopTable) {
  auto cm = data::CityManager::getInstance();
  // A new version with other stops replaces the names.
  serveStops(nlohmann::json::array({stop("Zeta", 1, 300, "Z", 0), stop("Eta", 2, 300, "Z", 0)}), 8);
  ASSERT_TRUE(cm->updateCityServer(false));
  EXPECT_EQ(stations_->queryStations("").size(), 2u);
  EXPECT_TRUE(stations_->queryStations("John").empty());
  // A failed replacement keeps the names of the stops that stay.
  cm->getDBHelper()->getDB()->exec(
      "CREATE TRIGGER refuse BEFORE INSERT ON line_info BEGIN SELECT RAISE(ABORT, 'no'); END");
  serveStops(nlohmann::json::array({stop("Other", 1, 301, "O", 0)}), 9);
  EXPECT_FALSE(cm->updateCityServer(false));
  // In the order the stop table names them, as the query on the table lists them.
  EXPECT_EQ(stations_->queryStations("eta"), (std::vector<std::string>{"Zeta", "Eta"}));
  // A change of city empties the stop table, and the names with it.
  server_.reply("/tolmschedule/PhoneQueryAction!getZDXX.shtml", "", StubServer::Mode::Drop);
  EXPECT_FALSE(cm->updateCityServer(true));
  EXPECT_TRUE(stations_->queryStations("").empty());
  // A new start finds the names of the stored stop table.
  cm->getDBHelper()->getDB()->exec("INSERT INTO ZD_XX (line, zdname, sxx, zd) VALUES (1, 'Stored', 0, 1)");
  data::CityManager::resetInstance();
  EXPECT_EQ(StationManager().queryStations("tor"), std::vector<std::string>{"Stored"});
}

// What the rider sees of the stop table comes in the order the queries give
// on the tables as created, without our lookup indexes and in-memory
// indexes: the same queries run on a plain copy of the tables must list the
// same rows in the same order. The city has stops of equal order within a
// line direction (at its start, middle and end; walked backwards, the index
// on (line, sxx, zd) once listed them reversed in direction 1), names in no
// alphabetical order, and lines whose rows interleave.
TEST_F(LineStationManagerTest, EveryListComesInTheOrderOfTheQueriesOnThePlainTables) {
  serveStops(nlohmann::json::array({
                 stop("Pier", 1, 300, "T1", 0),
                 stop("Mill", 1, 301, "T2", 0),
                 stop("Mill", 2, 300, "T1", 0),
                 stop("Elm", 3, 300, "T1", 1),
                 stop("Ash", 1, 301, "T2", 0),
                 stop("Oak", 3, 300, "T1", 1),
                 stop("Ash", 2, 300, "T1", 0),
                 stop("Pier", 2, 301, "T2", 0),
                 stop("Ash", 2, 300, "T1", 1),
                 stop("Oak", 3, 300, "T1", 0),
                 stop("Pier", 2, 301, "T2", 1),
                 stop("Mill", 2, 300, "T1", 1),
                 stop("Elm", 3, 300, "T1", 0),
                 stop("Ash", 1, 301, "T2", 1),
                 stop("Birch", 2, 300, "T1", 1),
                 stop("Mill", 1, 301, "T2", 1),
                 stop("Pier", 1, 300, "T1", 1),
             }),
             8);
  auto cm = data::CityManager::getInstance();
  ASSERT_TRUE(cm->updateCityServer(false));
  auto db = cm->getDBHelper()->getDB();
  testsupport::copyToPlainTables(*db);
  const auto plain = [&](const std::string& sql, const std::optional<std::string>& param = std::nullopt) {
    return testsupport::rowTexts(*db, sql, param);
  };

  const auto allNames = plain("SELECT DISTINCT zdName FROM plain.ZD_XX WHERE zdName LIKE '%%'");
  ASSERT_EQ(allNames, (std::vector<std::string>{"Pier", "Mill", "Elm", "Ash", "Oak", "Birch"}));
  for (const char* text : {"", "i", "e", "%r", "_"})
    EXPECT_EQ(stations_->queryStations(text),
              plain("SELECT DISTINCT zdName FROM plain.ZD_XX WHERE zdName LIKE ?", "%" + std::string(text) + "%"))
        << text;

  // Each direction's stops, and the line rows derived from them: lines in
  // the order the stop table first names them, direction 0 before 1.
  std::vector<std::string> lineRows;
  for (const auto& code : plain("SELECT DISTINCT line FROM plain.ZD_XX")) {
    for (const std::string sxx : {"0", "1"}) {
      // The statement as the line's stops are asked for, values pasted in.
      const auto want = plain("SELECT zdname FROM plain.ZD_XX WHERE line = " + code + " AND sxx = " + sxx +
                              (sxx == "0" ? " ORDER BY zd " : " ORDER BY zd DESC"));
      const auto line = lines_->getLine(std::stoll(code), std::stoll(sxx));
      std::vector<std::string> got;
      for (const auto& s : line.stations) got.push_back(*s.stationName);
      EXPECT_EQ(got, want) << "line " << code << " direction " << sxx;
      lineRows.push_back(code + "|" + sxx + "|" + want.front() + ";" + want.at(1) + "|" + want.back());
    }
  }
  std::vector<std::string> stored;
  for (const auto& l : lines_->queryLines(std::nullopt))
    stored.push_back(std::to_string(*l.lineCode) + "|" + std::to_string(*l.sxx) + "|" + *l.beginStation + ";" +
                     *l.secondStation + "|" + *l.endStation);
  EXPECT_EQ(stored, lineRows);

  // The lines through each stop.
  for (const auto& name : allNames) {
    std::vector<std::string> got;
    for (const auto& l : stations_->getStationLines(name))
      got.push_back(std::to_string(*l.lineCode) + "|" + *l.lineName + "|" + std::to_string(*l.sxx));
    EXPECT_EQ(got, plain("SELECT distinct line,lineName,sxx FROM plain.ZD_XX WHERE zdName = ?", name)) << name;
  }
}

// The lines through a stop are read from the rows the stop names kept in
// memory point to; where those cannot say (a stored name that is no text)
// or no longer fit the table, the table is searched for the name instead.
TEST_F(LineStationManagerTest, TheLinesThroughAStopDoNotDependOnTheNamesKeptInMemory) {
  const auto through = [&](const std::string& name) { return names(stations_->getStationLines(name)); };
  const std::vector<std::string> viaB = {"S40/0", "S40/1", "1路/0", "1路/1"};
  ASSERT_EQ(through("B"), viaB);
  auto db = data::CityManager::getInstance()->getDBHelper()->getDB();
  // The rows of "C" renamed behind the app's back: the rows no longer bear
  // the name, and the table has no "C" left.
  db->exec("UPDATE ZD_XX SET zdname = 'C2' WHERE zdname = 'C'");
  EXPECT_TRUE(through("C").empty());
  // A name stored as bytes: the names kept in memory give way to the table.
  db->prepare("INSERT INTO ZD_XX (line, lineName, zd, zdname, sxx) VALUES (102, '1路', 3, ?, 1)")
      .bind(1, platform::sql::BlobRef{"B"})
      .step();
  data::CityManager::resetInstance();
  EXPECT_EQ(names(StationManager().getStationLines("B")), viaB);
  EXPECT_EQ(names(StationManager().getStationLines("C2")), (std::vector<std::string>{"1路/0", "1路/1"}));
  // A row of the name deleted behind the app's back: fewer rows are found
  // than the names kept in memory point to, and the table is searched.
  db->exec("DELETE FROM ZD_XX WHERE typeof(zdname) = 'blob'");
  data::CityManager::resetInstance();
  db = data::CityManager::getInstance()->getDBHelper()->getDB();
  db->exec("DELETE FROM ZD_XX WHERE rowid = (SELECT min(rowid) FROM ZD_XX WHERE zdname = 'B')");
  std::vector<std::string> want;
  {
    auto st = db->prepare("SELECT distinct line,lineName,sxx FROM ZD_XX NOT INDEXED WHERE zdName = 'B'");
    while (st.step()) want.push_back(st.text(1) + "/" + st.text(2));
  }
  EXPECT_EQ(want.size(), viaB.size() - 1);
  EXPECT_EQ(names(StationManager().getStationLines("B")), want);
}

// A line's stops are read from the rows kept in memory for its direction;
// where those cannot say (a stored line code that is no integer) or no
// longer fit the table (rows changed behind the app's back, an order that
// is no integer), the table is asked instead. A file made with the earlier
// lookup index on (line, sxx, zd) lists the same, and loses that index with
// its next update.
TEST_F(LineStationManagerTest, TheStopsOfALineDoNotDependOnTheRowsKeptInMemory) {
  using Names = std::vector<std::string>;
  const auto stops = [](LineManager& m, int64_t line, int64_t sxx) {
    Names out;
    for (const auto& s : m.getLine(line, sxx).stations) out.push_back(*s.stationName);
    return out;
  };
  ASSERT_EQ(stops(*lines_, 100, 1), (Names{"St. John's", "B", "A"}));
  auto db = data::CityManager::getInstance()->getDBHelper()->getDB();
  // Direction 1 of line 102 made direction 0: its rows no longer fit.
  db->exec("UPDATE ZD_XX SET sxx = 0 WHERE line = 102 AND sxx = 1");
  EXPECT_TRUE(stops(*lines_, 102, 1).empty());
  // An order stored as text sorts after every number.
  db->exec("UPDATE ZD_XX SET zd = 'x' WHERE line = 100 AND sxx = 0 AND zdname = 'A'");
  EXPECT_EQ(stops(*lines_, 100, 0), (Names{"B", "St. John's", "A"}));

  // A new start reads the rows of each direction from the table as it is:
  // line 102's rows now interleave in direction 0.
  data::CityManager::resetInstance();
  LineManager reopened;
  EXPECT_EQ(stops(reopened, 102, 0), (Names{"B", "B", "C", "C"}));
  EXPECT_EQ(stops(reopened, 100, 0), (Names{"B", "St. John's", "A"}));

  // A line code stored as text, and the earlier lookup index.
  db = data::CityManager::getInstance()->getDBHelper()->getDB();
  db->exec("INSERT INTO ZD_XX (line, lineName, zd, zdname, sxx) VALUES ('100x', 'S40', 9, 'Q', 1)");
  db->exec("CREATE INDEX ZD_XX_line_sxx_zd ON ZD_XX(line, sxx, zd)");
  data::CityManager::resetInstance();
  LineManager older;
  EXPECT_EQ(stops(older, 100, 1), (Names{"St. John's", "B", "A"}));
  EXPECT_EQ(stops(older, 102, 0), (Names{"B", "B", "C", "C"}));
  serveSmallCity(8);
  ASSERT_TRUE(data::CityManager::getInstance()->updateCityServer(false));
  db = data::CityManager::getInstance()->getDBHelper()->getDB();
  auto indexes = db->prepare("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'ZD_XX'");
  ASSERT_TRUE(indexes.step());
  EXPECT_EQ(indexes.int64(0), 0);
  EXPECT_EQ(stops(older, 102, 1), (Names{"C", "B"}));
  EXPECT_EQ(stops(older, 100, 0), (Names{"A", "B", "St. John's"}));
}

TEST_F(LineStationManagerTest, StationHistory) {
  stations_->addStationHistory("St. John's");
  stations_->addStationHistory("B");
  EXPECT_EQ(stations_->getStationHistory(), (std::vector<std::string>{"St. John's", "B"}));
  console_->clear();
  stations_->addStationHistory("B");  // the name is the key: refused, reported, nothing lost
  EXPECT_EQ(console_->lines().size(), 1u);
  EXPECT_EQ(stations_->getStationHistory().size(), 2u);
  stations_->clearStationHistory();
  EXPECT_TRUE(stations_->getStationHistory().empty());
}

// A history entry whose bytes are not UTF-8 (written by an older build or a
// damaged page) shows with replacement characters; it neither vanishes as
// empty text nor reaches the console raw.
TEST_F(LineStationManagerTest, HistoryEntriesThatAreNotUtf8ShowReplacementCharacters) {
  auto db = data::CityManager::getInstance()->getDBHelper()->getDB();
  db->prepare("INSERT INTO station_his_info VALUES (?)").bind(1, std::string("Main St\xff\xfe")).step();
  db->prepare("INSERT INTO line_his_info VALUES (100, ?, 0, ?, 'C')")
      .bind(1, std::string("S4\xC3"))
      .bind(2, std::string("A\x80;B"))
      .step();
  EXPECT_EQ(stations_->getStationHistory(), std::vector<std::string>{"Main St\xEF\xBF\xBD\xEF\xBF\xBD"});
  auto lines = data::LineManager().getLineHistory();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].lineName, "S4\xEF\xBF\xBD");
  EXPECT_EQ(lines[0].beginStation, "A\xEF\xBF\xBD");
  EXPECT_EQ(lines[0].secondStation, "B");
  console_->clear();
  platform::Console::print("history: " + stations_->getStationHistory()[0]);
  EXPECT_EQ(console_->lines(), std::vector<std::string>{"history: Main St\xEF\xBF\xBD\xEF\xBF\xBD"});
}

// The indexes are gathered from the stops as they are read, apart from the
// inserts, and point at rows by the numbers the table gives them: a reply
// whose later list replaces thousands of stops, with stops that cannot be
// stored among them, must still find every row where the plain table has it.
TEST_F(LineStationManagerTest, AReplacedListAndStopsLeftOutStillPointAtTheRightRows) {
  std::string reply = R"({"list":[)";
  const auto add = [&](int count, const std::string& prefix, int everyIncomplete, bool first) {
    for (int i = 0; i < count; ++i) {
      auto e = stop(prefix + std::to_string(i % 97), i % 30, 400 + i / 60, "L" + std::to_string(i / 60), (i / 30) % 2);
      if (i % everyIncomplete == 3) e["XL"] = "K" + std::to_string(i);  // no line code: left out
      reply += (i || !first ? "," : "") + e.dump();
    }
  };
  add(3000, "Old ", 7, true);
  reply += R"(],"list":[)";
  add(2600, "New ", 5, true);
  reply += "]}";
  server_.reply("/tolmschedule/PhoneQueryAction!getZDXX.shtml", reply);
  server_.reply("/tolmschedule/PhoneQueryAction!getVersion.shtml", R"({"versionNumber":"8"})");
  auto cm = data::CityManager::getInstance();
  console_->clear();
  ASSERT_TRUE(cm->updateCityServer(false));
  EXPECT_TRUE(console_->contains("getZdData: 520 stops without line or direction skipped"));
  auto db = cm->getDBHelper()->getDB();
  testsupport::copyToPlainTables(*db);
  const auto plain = [&](const std::string& sql, const std::optional<std::string>& param = std::nullopt) {
    return testsupport::rowTexts(*db, sql, param);
  };
  ASSERT_EQ(plain("SELECT count(*) FROM plain.ZD_XX"), std::vector<std::string>{"2080"});
  for (const char* text : {"", "New 1", "Old"})
    EXPECT_EQ(stations_->queryStations(text),
              plain("SELECT DISTINCT zdName FROM plain.ZD_XX WHERE zdName LIKE ?", "%" + std::string(text) + "%"))
        << text;
  for (const auto& name : plain("SELECT DISTINCT zdName FROM plain.ZD_XX")) {
    std::vector<std::string> got;
    for (const auto& l : stations_->getStationLines(name))
      got.push_back(std::to_string(*l.lineCode) + "|" + *l.lineName + "|" + std::to_string(*l.sxx));
    EXPECT_EQ(got, plain("SELECT distinct line,lineName,sxx FROM plain.ZD_XX WHERE zdName = ?", name)) << name;
  }
  for (const auto& code : plain("SELECT DISTINCT line FROM plain.ZD_XX")) {
    for (const std::string sxx : {"0", "1"}) {
      const auto want = plain("SELECT zdname FROM plain.ZD_XX WHERE line = " + code + " AND sxx = " + sxx +
                              (sxx == "0" ? " ORDER BY zd " : " ORDER BY zd DESC"));
      std::vector<std::string> got;
      for (const auto& s : lines_->getLine(std::stoll(code), std::stoll(sxx)).stations) got.push_back(*s.stationName);
      EXPECT_EQ(got, want) << "line " << code << " direction " << sxx;
    }
  }
  EXPECT_EQ(std::to_string(lines_->queryLines(std::nullopt).size()),
            plain("SELECT count(*) FROM plain.line_info").at(0));
}
