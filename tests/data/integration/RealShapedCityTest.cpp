// The stop-table update and the two searches on a real-shaped city (Staten
// Island replicated three times, 13,755 stop rows with real name lengths)
// served by the local bus-data server, held to the plain reading of the same
// data: the rows the JSON library's reader reads, stored in reply order; the
// line table as the per-line queries on the stored rows derive it; and for a
// table of typed texts, the very names and lines that the searches' LIKE
// queries find, in the same order, on a copy of the tables without the
// lookup indexes.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include "BusDataServer.h"
#include "DataTest.h"
#include "PlainTables.h"
#include "RealShapedCity.h"
#include "StopTableSaxReader.h"
#include "data/CityManager.h"
#include "data/ConstData.h"
#include "data/LineManager.h"
#include "data/StationManager.h"
#include "data/store/DBTables.h"
#include "platform/core/AppFolders.h"
#include "platform/core/Thread.h"
#include "platform/sql/Statement.h"

using data::CityManager;
using testsupport::BusDataServer;

namespace {

constexpr int kCopies = 3;

std::string readFile(const std::filesystem::path& p) { return platform::AppFolders::readFile(p).value_or(""); }

}  // namespace

class RealShapedCityTest : public testsupport::DataTest {
 protected:
  static void SetUpTestSuite() {
    dir_ = new std::filesystem::path(testsupport::makeTempDir("busrider-city-"));
    city_ = new testsupport::RealShapedCity(testsupport::RealShapedCity::write(*dir_, kCopies));
  }
  static void TearDownTestSuite() {
    std::filesystem::remove_all(*dir_);
    delete city_;
    delete dir_;
  }

  void SetUp() override {
    DataTest::SetUp();
    BusDataServer::Options o;
    o.stopsFile = city_->stopsFile;
    o.scheduleFile = city_->scheduleFile;
    server_ = std::make_unique<BusDataServer>(o);
    data::ConstData::setQueryUrl(server_->queryUrl());
    ASSERT_TRUE(CityManager::getInstance()->updateCityServer(false));
  }
  void TearDown() override {
    DataTest::TearDown();
    server_.reset();
  }

  std::shared_ptr<platform::sql::Connection> db() { return CityManager::getInstance()->getDBHelper()->getDB(); }

  void copyToPlainTables() { testsupport::copyToPlainTables(*db()); }

  std::vector<std::string> rows(const std::string& sql, const std::optional<std::string>& param = std::nullopt) {
    return testsupport::rowTexts(*db(), sql, param);
  }
  // What the searches find for a few typed texts, and the lines through
  // every eleventh stop name.
  static std::vector<std::string> findings() {
    data::StationManager stations;
    data::LineManager lines;
    std::vector<std::string> found;
    for (const std::string text : {"", "RICH", "_ICH", "(M)", "%", "AV/"}) {
      for (const auto& name : stations.queryStations(text)) found.push_back(text + " station " + name);
      for (const auto& line : lines.queryLines(text))
        found.push_back(text + " line " + std::to_string(line.lineCode.value_or(-1)) + "|" +
                        line.lineName.value_or("NULL") + "|" + std::to_string(line.sxx.value_or(-1)));
    }
    const auto names = stations.queryStations("");
    for (size_t i = 0; i < names.size(); i += 11)
      for (const auto& l : stations.getStationLines(names[i]))
        found.push_back(names[i] + " through " + std::to_string(*l.lineCode) + "|" + *l.lineName + "|" +
                        std::to_string(*l.sxx));
    return found;
  }
  // The findings of a new start whose store read its indexes on a thread of its own.
  static std::vector<std::string> findingsOfANewStart() {
    CityManager::resetInstance();
    EXPECT_TRUE(CityManager::getInstance()->getDBHelper()->searchIndexes().stops);
    return findings();
  }

  static std::filesystem::path* dir_;
  static testsupport::RealShapedCity* city_;
  std::unique_ptr<BusDataServer> server_;
};

std::filesystem::path* RealShapedCityTest::dir_ = nullptr;
testsupport::RealShapedCity* RealShapedCityTest::city_ = nullptr;

TEST_F(RealShapedCityTest, TheUpdateStoresTheRowsTheReferenceReaderReads) {
  const auto reference = data::StopTableSaxReader::read(readFile(city_->stopsFile));
  ASSERT_TRUE(reference);
  std::vector<std::string> want;
  int64_t rowid = 0;
  for (const auto& z : reference->stops) {
    if (!z.xl || !z.sxx) continue;
    want.push_back(std::to_string(++rowid) + "|" + std::to_string(*z.xl) + "|" + z.xlName.value_or("NULL") + "|" +
                   std::to_string(*z.zd) + "|" + *z.zdname + "|" + std::to_string(*z.sxx) + "|" +
                   testsupport::exactNumber(*z.jd) + "|" + testsupport::exactNumber(*z.wd) + "|NULL");
  }
  ASSERT_EQ(want.size(), city_->rows);
  EXPECT_EQ(rows("SELECT rowid, * FROM ZD_XX ORDER BY rowid"), want);
}

TEST_F(RealShapedCityTest, TheLineTableIsWhatThePerLineQueriesDerive) {
  copyToPlainTables();
  // Lines in the order the stop table first names them, each direction's
  // stops in travel order, exactly as the queries on the plain table give.
  std::vector<std::string> want;
  int gid = 0;
  int missing = 0;
  for (const auto& line : rows("SELECT DISTINCT line FROM plain.ZD_XX")) {
    for (const char* sxx : {"0", "1"}) {
      const auto stops = rows("SELECT lineName, zdname FROM plain.ZD_XX WHERE line = " + line + " and sxx = " + sxx +
                              " ORDER BY zd" + (sxx[0] == '1' ? " DESC" : ""));
      if (stops.empty()) {
        ++missing;
        continue;
      }
      const auto split = [](const std::string& row) {
        return std::make_pair(row.substr(0, row.find('|')), row.substr(row.find('|') + 1));
      };
      const auto first = split(stops.front());
      const std::string second = stops.size() > 1 ? split(stops[1]).second : "";
      want.push_back(std::to_string(++gid) + "|" + line + "|" + sxx + "|" + first.first + "|" + first.second + ";" +
                     second + "|" + split(stops.back()).second);
    }
  }
  EXPECT_EQ(rows("SELECT * FROM line_info ORDER BY gid"), want);
  int printed = 0;
  for (const auto& l : console_->lines()) printed += l.rfind("first line = ", 0) == 0;
  EXPECT_EQ(printed, missing);
}

TEST_F(RealShapedCityTest, SearchesFindWhatTheirQueriesFindOnThePlainTables) {
  copyToPlainTables();
  const std::vector<std::string> stationTexts = {"",
                                                 "R",
                                                 "r",
                                                 "RICH",
                                                 "richmond av",
                                                 "Richmond Av/",
                                                 "AV/",
                                                 "/",
                                                 " ",
                                                 "(B)",
                                                 "(b)",
                                                 "(M)",
                                                 "%",
                                                 "%%",
                                                 "_",
                                                 "__",
                                                 "R_C",
                                                 "%AV%",
                                                 "A%V",
                                                 "_ICH",
                                                 "_S",
                                                 "_ST",
                                                 "A%",
                                                 "A%E",
                                                 "_s_",
                                                 "%/%(_)",
                                                 "'",
                                                 "ST'",
                                                 "St. George",
                                                 "ST. GEORGE",
                                                 "Q",
                                                 "QQQ",
                                                 "HYLAN BLVD/",
                                                 "RICHMOND AV/FOREST AV (B)",
                                                 "1",
                                                 "0",
                                                 "&",
                                                 "-",
                                                 ".",
                                                 "é",
                                                 "站",
                                                 "\\",
                                                 "[",
                                                 std::string("A\0B", 3),
                                                 "\xff",
                                                 std::string(300, 'A'),
                                                 "A%A%A%A%A%A%A%A%A%A",
                                                 "S%A%",
                                                 "E%E%E%E%",
                                                 "_%_%_%_%_%_%_%A",
                                                 "A%_%_%_%_%_%_%_",
                                                 "%_%_%A%_%_%",
                                                 [] {
                                                   std::string t;
                                                   for (int i = 0; i < 300; ++i) t += "A%";
                                                   return t;
                                                 }()};
  data::StationManager stations;
  for (const auto& text : stationTexts) {
    const auto want = rows("SELECT DISTINCT zdName FROM plain.ZD_XX WHERE zdName LIKE ?", "%" + text + "%");
    EXPECT_EQ(stations.queryStations(text), want) << "station text [" << text << "]";
    EXPECT_EQ(stations.findStations(text).toVector(), want) << "station text [" << text << "]";
  }

  const std::vector<std::optional<std::string>> lineTexts = {
      std::nullopt, "",  "S", "s",   "S4", "S40", "SIM", "sim3", "B",    "b44",     "M",
      "X1",         "%", "_", "S_0", "%0", "%4%", "'",   "Z",    "S79-", "s79-sbs", std::string("S\0", 2),
      "\xff"};
  data::LineManager lines;
  for (const auto& text : lineTexts) {
    const auto want = text ? rows("SELECT gid, lineName FROM plain.line_info WHERE lineName LIKE ?", *text + "%")
                           : rows("SELECT gid, lineName FROM plain.line_info");
    std::vector<std::string> got;
    for (const auto& l : lines.queryLines(text)) got.push_back(std::to_string(*l.gid) + "|" + *l.lineName);
    EXPECT_EQ(got, want) << "line text [" << text.value_or("<none>") << "]";
  }
}

TEST_F(RealShapedCityTest, StopsOfLinesAndLinesThroughStopsComeAsOnThePlainTables) {
  copyToPlainTables();
  data::LineManager lines;
  for (const auto& both : rows("SELECT DISTINCT line, sxx FROM plain.ZD_XX")) {
    const std::string code = both.substr(0, both.find('|')), sxx = both.substr(both.find('|') + 1);
    std::vector<std::string> got;
    for (const auto& s : lines.getLine(std::stoll(code), std::stoll(sxx)).stations)
      got.push_back(std::to_string(*s.stationId) + "|" + *s.stationName);
    EXPECT_EQ(got, rows("SELECT zd, zdname FROM plain.ZD_XX WHERE line = " + code + " AND sxx = " + sxx +
                        (sxx == "0" ? " ORDER BY zd " : " ORDER BY zd DESC")))
        << "line " << code << " direction " << sxx;
  }
  data::StationManager stations;
  const auto names = rows("SELECT DISTINCT zdname FROM plain.ZD_XX");
  for (size_t i = 0; i < names.size(); i += 7) {
    std::vector<std::string> got;
    for (const auto& l : stations.getStationLines(names[i]))
      got.push_back(std::to_string(*l.lineCode) + "|" + *l.lineName + "|" + std::to_string(*l.sxx));
    EXPECT_EQ(got, rows("SELECT distinct line,lineName,sxx FROM plain.ZD_XX WHERE zdName = ?", names[i])) << names[i];
  }
}

TEST_F(RealShapedCityTest, ANewStartFindsTheSameNamesAndLines) {
  data::StationManager before;
  data::LineManager linesBefore;
  std::vector<std::vector<std::string>> names;
  std::vector<size_t> lineCounts;
  for (const char* text : {"", "RICH", "_ICH", "(M)"}) {
    names.push_back(before.queryStations(text));
    lineCounts.push_back(linesBefore.queryLines(std::string(text)).size());
  }
  // A new start reads the indexes back from the stored tables.
  CityManager::resetInstance();
  data::StationManager after;
  data::LineManager linesAfter;
  size_t i = 0;
  for (const char* text : {"", "RICH", "_ICH", "(M)"}) {
    EXPECT_EQ(after.queryStations(text), names[i]) << text;
    EXPECT_EQ(linesAfter.queryLines(std::string(text)).size(), lineCounts[i]) << text;
    ++i;
  }
  EXPECT_EQ(names.front().size(), rows("SELECT DISTINCT zdname FROM ZD_XX").size());
}

// The reading at open ends a slice early whenever another thread asks for
// the connection (the launch's statements run while it reads). Here another
// thread asks for it all the time, so that the reading goes on in many short
// slices: the indexes it gives find the same names, lines and lines through
// a stop, in the same order, as a reading left alone (which the tests above
// hold to the plain tables).
TEST_F(RealShapedCityTest, AReadingThatGivesWayToOtherStatementsFindsTheSame) {
  const auto alone = findingsOfANewStart();
  ASSERT_FALSE(alone.empty());

  CityManager::resetInstance();
  auto connection = db();  // the store is open, its indexes being read
  std::atomic<bool> read{false};
  std::atomic<int> asked{0};
  std::thread asking([&] {
    while (!read) {
      auto lock = connection->lock();
      ++asked;
    }
  });
  const bool indexed = CityManager::getInstance()->getDBHelper()->searchIndexes().stops != nullptr;
  read = true;
  asking.join();
  ASSERT_TRUE(indexed);
  EXPECT_GT(asked, 0);
  EXPECT_EQ(findings(), alone);
}

// Without a thread to be had the store reads its indexes at open where it
// opens, and the update reads the reply where it runs: the searches find the
// same as after the readings on threads of their own.
TEST_F(RealShapedCityTest, WithoutAThreadTheReadingsRunWhereTheyAreAskedForAndFindTheSame) {
  const auto threaded = findingsOfANewStart();
  ASSERT_FALSE(threaded.empty());

  CityManager::resetInstance();
  platform::ThreadStartLimit none(0);
  auto store = CityManager::getInstance()->getDBHelper();
  EXPECT_EQ(platform::Thread::running(), 0) << "nothing left to read";
  ASSERT_TRUE(store->searchIndexes().stops);
  EXPECT_EQ(findings(), threaded);

  db()->exec("DELETE FROM ZD_Ver");  // the next update stores the table again
  ASSERT_TRUE(CityManager::getInstance()->updateCityServer(false));
  EXPECT_EQ(server_->count(busdata::Server::kStopsPath), 2);
  EXPECT_EQ(findings(), threaded);
}
