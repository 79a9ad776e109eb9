/*
 * Tests the shared city manager, which loads the city directory from two configured endpoints,
 * remembers the chosen city in user defaults, and replaces the stop and line tables from the
 * schedule server when the version calls for it. Each case starts from the ManagerTest fixture,
 * whose stub server answers the served paths and records every request. Results are read back
 * through count(), the database connection, the console capture and fresh line and station
 * managers. Most update cases follow one order: serve a city, call updateCityServer, then damage,
 * re-serve or reset the instance, and check that tables, version and in-memory indexes are either
 * wholly replaced or wholly kept.
 */
#include "data/CityManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "ManagerTest.h"
#include "PlainTables.h"
#include "data/LineManager.h"
#include "data/StationManager.h"
#include "data/server/DBHandler.h"
#include "data/store/DBTables.h"
#include "platform/core/Thread.h"
#include "platform/core/UserDefaults.h"

using data::CityManager;
using data::ConstData;
using nlohmann::json;

namespace {
// Builds a directory entry carrying the home city code, so the directory filter keeps it; only the
// name varies between tests.
json homeCity(const std::string& name = "Staten Island") {
  return {{"CityName", name},   {"CityCode", std::to_string(data::DBHelper::homeCityCode())},
          {"IP", "127.0.0.1"},  {"Socket_Port", "7081"},
          {"BS_Port", "7080"},  {"Center_X", "-74.15"},
          {"Center_Y", "40.58"}};
}
// An entry the directory is expected to drop, since only the home city is kept.
json otherCity() {
  return {{"CityName", "Elsewhere"}, {"CityCode", "999"}, {"IP", "10.0.0.1"}, {"Socket_Port", "1"},
          {"BS_Port", "2"},          {"Center_X", "0"},   {"Center_Y", "0"}};
}
}  // namespace

class CityManagerTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    // Both directory URLs point at the stub server, so loadCityList asks /dir1 first and /dir2
    // only as a fallback.
    platform::Config::instance().set(CityManager::kDirectoryUrl1Key, server_.url("/dir1/sendData"));
    platform::Config::instance().set(CityManager::kDirectoryUrl2Key, server_.url("/dir2/sendData"));
  }
  // Counts recorded requests whose path equals the given one exactly, so the bool comparison adds
  // 1 per match; used to tell whether the fallback endpoint or the stop download was asked.
  int requestsTo(const std::string& path) {
    int n = 0;
    for (auto& r : server_.requests()) n += r.path == path;
    return n;
  }
};

// The instance is shared, and on creation it takes the selected code from the "city" user default;
// with none stored the code is 0 and nothing counts as selected.
TEST_F(CityManagerTest, OneInstanceRestoringTheChosenCity) {
  auto a = CityManager::getInstance();
  EXPECT_EQ(a, CityManager::getInstance());
  EXPECT_EQ(a->getSelectedCityCode(), 0);
  EXPECT_FALSE(a->bSelected());
  EXPECT_FALSE(a->getSelectedCity());

  // A stored code whose city is not in the directory: that code, no name.
  platform::UserDefaults::standard().setInteger("city", 37);
  // Dropping the shared object makes the next getInstance read the default again: code 37 counts
  // as selected although no directory entry names it, so the city name stays empty.
  CityManager::resetInstance();
  auto b = CityManager::getInstance();
  EXPECT_EQ(b->getSelectedCityCode(), 37);
  EXPECT_TRUE(b->bSelected());
  EXPECT_FALSE(b->getSelectedCity());
}

TEST_F(CityManagerTest, DirectoryFallsBackToTheSecondEndpointAndKeepsWhatItHas) {
  auto cm = CityManager::getInstance();
  server_.reply("/dir1/sendData", json::array({otherCity(), homeCity()}).dump());
  server_.reply("/dir2/sendData", json::array({homeCity("Second")}).dump());
  // The first endpoint lists two cities, the home one among them, so the second endpoint is not
  // asked and only the home entry is stored.
  cm->loadCityList();
  EXPECT_EQ(requestsTo("/dir2/sendData"), 0) << "the first endpoint had the city";
  auto list = cm->getSwitchCityList();
  ASSERT_EQ(list.size(), 1u) << "only the home city is kept";
  EXPECT_EQ(list[0].cityName, "Staten Island");

  // First has none: the second is asked and stored.
  server_.reply("/dir1/sendData", "[]");
  // An empty array from the first endpoint sends the request to the second, whose home entry
  // "Second" replaces the stored one.
  cm->loadCityList();
  EXPECT_EQ(cm->getSwitchCityList().at(0).cityName, "Second");

  // First without the home city, second failing: the stored directory stays.
  server_.reply("/dir1/sendData", json::array({otherCity()}).dump());
  // Drop makes the stub give no reply, so the fallback fails; with no home city from either
  // endpoint, the stored "Second" survives rather than being cleared.
  server_.reply("/dir2/sendData", "", StubServer::Mode::Drop);
  cm->loadCityList();
  ASSERT_EQ(cm->getSwitchCityList().size(), 1u);
  EXPECT_EQ(cm->getSwitchCityList().at(0).cityName, "Second");
}

TEST_F(CityManagerTest, CityQueriesAndRecordingCities) {
  auto cm = CityManager::getInstance();
  // The name holds an apostrophe, so the name query is checked with a quote inside the value.
  server_.reply("/dir1/sendData", json::array({homeCity("St. John's")}).dump());
  cm->loadCityList();
  const int64_t home = data::DBHelper::homeCityCode();
  // Socket_Port lands in goServerPort and BS_Port in serverPort, as the expectations below check.
  auto byCode = cm->querySwitchCityByCode(home);
  ASSERT_EQ(byCode.size(), 1u);
  EXPECT_EQ(byCode[0].ip, "127.0.0.1");
  EXPECT_EQ(byCode[0].serverPort, "7080");
  EXPECT_EQ(byCode[0].goServerPort, "7081");
  EXPECT_EQ(byCode[0].centerY, "40.58");
  EXPECT_EQ(cm->querySwitchCityByName("St. John's").size(), 1u) << "a quote in the name is only a quote";
  // Name lookup is an exact match: a prefix of the name finds nothing.
  EXPECT_TRUE(cm->querySwitchCityByName("St. John").empty());
  // Quote syntax inside the name matches nothing, so the value is compared as text and does not
  // widen the query.
  EXPECT_TRUE(cm->querySwitchCityByName("x' OR '1'='1").empty());
  EXPECT_TRUE(cm->querySwitchCityByCode(home + 1).empty());

  // Selecting stores the city's code under the "city" default, which the next start reads back.
  cm->setSelectedCity(byCode[0]);
  EXPECT_EQ(cm->getSelectedCity(), "St. John's");
  EXPECT_EQ(platform::UserDefaults::standard().integerForKey("city"), home);
  // The current switch city is kept apart from the selected one: it sets the located flag and the
  // region's code.
  cm->setCurrentSwitchCity(byCode[0]);
  EXPECT_TRUE(cm->bLocated());
  EXPECT_EQ(cm->currentRegion().cityCode, home);

  // Next start: the chosen city comes back with its stored name.
  platform::AppFolders::setHome(home_);
  CityManager::resetInstance();
  EXPECT_EQ(CityManager::getInstance()->getSelectedCity(), "St. John's");
}

TEST_F(CityManagerTest, UpdateStoresStopsLinesAndVersion) {
  // Version 7 with a small city of 11 stops in 5 line directions; before any update the local
  // version reads -1.
  serveSmallCity(7);
  auto cm = CityManager::getInstance();
  EXPECT_EQ(cm->getLocalVersion(), -1);
  ASSERT_TRUE(cm->updateCityServer(false));
  EXPECT_TRUE(cm->bUpdate());
  EXPECT_EQ(count("ZD_XX"), 11);
  EXPECT_EQ(cm->getLocalVersion(), 7);

  std::vector<std::string> rows;
  {
    // The statement holds the connection's lock: it goes before the next
    // update, which takes the update lock first and the connection's after.
    auto st = cm->getDBHelper()->getDB()->prepare("SELECT * FROM line_info ORDER BY gid");
    // Each line_info row is flattened as six columns joined by "|"; the begin text joins the first
    // and second stops with a semicolon.
    while (st.step())
      rows.push_back(std::to_string(st.int64(0)) + "|" + std::to_string(st.int64(1)) + "|" +
                     std::to_string(st.int64(2)) + "|" + st.text(3) + "|" + st.text(4) + "|" + st.text(5));
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"1|100|0|S40|A;B|St. John's", "2|100|1|S40|St. John's;B|A",
                                            "3|101|0|s42|Only;|Only", "4|102|0|1路|B;C|C", "5|102|1|1路|C;B|B"}));
  EXPECT_TRUE(console_->contains("first line = 101"));
  EXPECT_TRUE(console_->contains("seconde line = 101"));

  // Same version again: nothing is downloaded.
  const auto before = server_.requests().size();
  ASSERT_TRUE(cm->updateCityServer(false));
  auto after = server_.requests();
  // With the stored version equal to the server's and both tables filled, exactly one request is
  // made, to the version endpoint.
  ASSERT_EQ(after.size(), before + 1);
  EXPECT_EQ(after.back().path, "/tolmschedule/PhoneQueryAction!getVersion.shtml");
}

TEST_F(CityManagerTest, AFailedDownloadKeepsTheOldTables) {
  serveSmallCity(7);
  auto cm = CityManager::getInstance();
  ASSERT_TRUE(cm->updateCityServer(false));
  // Four bodies that must each fail the update: no body, an empty list, cut-off JSON, and a list
  // whose only stop has the line code "K1", which is no number, so nothing storable is left.
  for (auto body : {std::string(""), std::string(R"({"list":[]})"), std::string("{\"list\":[{\"ZDNAME\":"),
                    std::string(R"({"list":[{"ZDNAME":"x","ZD":1,"JD":"1","WD":"1","XL":"K1","SXX":"0"}]})")}) {
    // A newer version 8 forces the download each round, so the failure comes from the stop body
    // and not from the version check.
    server_.reply("/tolmschedule/PhoneQueryAction!getVersion.shtml", R"({"versionNumber":"8"})");
    server_.reply("/tolmschedule/PhoneQueryAction!getZDXX.shtml", body);
    EXPECT_FALSE(cm->updateCityServer(false)) << body;
    // bUpdate turns false after the failed round, while the 11 stops, 5 lines and version 7 from
    // before all stay.
    EXPECT_FALSE(cm->bUpdate());
    EXPECT_EQ(count("ZD_XX"), 11) << body;
    EXPECT_EQ(count("line_info"), 5) << body;
    EXPECT_EQ(cm->getLocalVersion(), 7) << body;
  }
}

TEST_F(CityManagerTest, AFailureInTheMiddleOfTheReplacementRollsItAllBack) {
  serveSmallCity(7);
  auto cm = CityManager::getInstance();
  ASSERT_TRUE(cm->updateCityServer(false));
  auto db = cm->getDBHelper()->getDB();
  // The trigger aborts every insert into line_info with "disk full", so the replacement fails
  // partway through.
  db->exec("CREATE TRIGGER refuse BEFORE INSERT ON line_info BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  serveStops(nlohmann::json::array({stop("New", 1, 500, "N1", 0), stop("Newer", 2, 500, "N1", 0)}), 8);
  console_->clear();
  EXPECT_FALSE(cm->updateCityServer(false));
  // The failure is logged once, carrying the database's message.
  EXPECT_EQ(console_->count("updateCityServer failed: disk full"), 1);
  EXPECT_EQ(count("ZD_XX"), 11);
  EXPECT_EQ(count("line_info"), 5);
  EXPECT_EQ(cm->getLocalVersion(), 7);
  // The number of indexes on ZD_XX must equal the lookup index texts that target ZD_XX, so indexes
  // changed during the replacement come back with the rollback.
  auto indexes = db->prepare("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'ZD_XX'");
  indexes.step();
  const auto onStops = std::count_if(data::lookupIndexTexts().begin(), data::lookupIndexTexts().end(),
                                     [](const std::string& t) { return t.find(" ON ZD_XX(") != std::string::npos; });
  EXPECT_EQ(indexes.int64(0), onStops) << "the lookup indexes come back with the rollback";
}

// A replacement whose commit fails (here a deferred foreign key that only
// the commit checks) is a failed update: the old rows stay, and so do the
// indexes kept in memory that describe them.
TEST_F(CityManagerTest, AReplacementWhoseCommitFailsKeepsTheOldStopsAndTheirIndexes) {
  serveSmallCity(7);
  auto cm = CityManager::getInstance();
  ASSERT_TRUE(cm->updateCityServer(false));
  auto db = cm->getDBHelper()->getDB();
  // Foreign keys are switched on, and every insert into ZD_Ver adds a row to owned that refers to
  // a missing owner; being deferred, that is rejected only at commit.
  db->exec("PRAGMA foreign_keys = ON");
  db->exec("CREATE TABLE owner(id INTEGER PRIMARY KEY)");
  db->exec("CREATE TABLE owned(id INTEGER REFERENCES owner(id) DEFERRABLE INITIALLY DEFERRED)");
  db->exec("CREATE TRIGGER orphan AFTER INSERT ON ZD_Ver BEGIN INSERT INTO owned VALUES (42); END");
  serveStops(nlohmann::json::array({stop("New", 1, 500, "N1", 0), stop("Newer", 2, 500, "N1", 0)}), 8);
  console_->clear();
  EXPECT_FALSE(cm->updateCityServer(false));
  EXPECT_EQ(console_->count("updateCityServer failed: FOREIGN KEY constraint failed"), 1);
  EXPECT_EQ(count("ZD_XX"), 11);
  EXPECT_EQ(cm->getLocalVersion(), 7);
  data::StationManager stations;
  EXPECT_TRUE(stations.queryStations("New").empty());
  EXPECT_EQ(stations.queryStations("John"), std::vector<std::string>{"St. John's"});
  data::LineManager lines;
  EXPECT_TRUE(lines.getLine(500, 0).stations.empty());
  EXPECT_EQ(lines.getLine(100, 0).stations.size(), 3u);
  EXPECT_TRUE(lines.queryLines(std::string("N1")).empty());
}

TEST_F(CityManagerTest, TheReplacementLeavesTheSchemaAndTheConnectionAsTheyWere) {
  serveSmallCity(7);
  auto cm = CityManager::getInstance();
  auto db = cm->getDBHelper()->getDB();
  // Lists every object that has creation text, by name, so a table rebuilt under another name or a
  // leftover object would show up as a difference.
  auto schema = [&] {
    std::vector<std::string> out;
    auto st = db->prepare("SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY name");
    while (st.step()) out.push_back(st.text(0) + " " + st.text(1) + " " + st.text(2));
    return out;
  };
  // A view of the stop table (the app has none) goes on showing the table.
  db->exec("CREATE VIEW stop_names_seen AS SELECT DISTINCT zdname FROM ZD_XX");
  const auto before = schema();
  ASSERT_TRUE(cm->updateCityServer(false));
  serveSmallCity(8);
  ASSERT_TRUE(cm->updateCityServer(false));
  // The stop table is replaced by one of its own creation text, with the
  // same lookup indexes, and nothing is left over.
  EXPECT_EQ(schema(), before);
  // The view over the distinct stop names still yields 5 rows after two replacements.
  EXPECT_EQ(count("stop_names_seen"), 5);
  // Deleted rows of every other table are still wiped from the file.
  auto secure = db->prepare("PRAGMA secure_delete");
  ASSERT_TRUE(secure.step());
  // secure_delete still reads 1 on the same connection after the replacements.
  EXPECT_EQ(secure.int64(0), 1);
}

TEST_F(CityManagerTest, AReplyWithALaterListStoresThatListOnly) {
  const auto list = [](const std::vector<nlohmann::json>& stops) { return nlohmann::json(stops); };
  const auto first = list({stop("Old A", 1, 700, "O7", 0), stop("Old B", 2, 700, "O7", 0)});
  const auto second = list({stop("New A", 1, 800, "N8", 1), stop("New B", 2, 800, "N8", 1)});
  server_.reply("/tolmschedule/PhoneQueryAction!getVersion.shtml", R"({"versionNumber":"3"})");
  server_.reply("/tolmschedule/PhoneQueryAction!getZDXX.shtml",
                R"({"list":)" + first.dump() + R"(,"list":)" + second.dump() + "}");
  auto cm = CityManager::getInstance();
  ASSERT_TRUE(cm->updateCityServer(false));
  auto db = cm->getDBHelper()->getDB();
  auto st = db->prepare("SELECT rowid, line, zdname FROM ZD_XX ORDER BY rowid");
  std::vector<std::string> rows;
  while (st.step()) rows.push_back(std::to_string(st.int64(0)) + " " + std::to_string(st.int64(1)) + " " + st.text(2));
  EXPECT_EQ(rows, (std::vector<std::string>{"1 800 New A", "2 800 New B"}));
  EXPECT_EQ(count("line_info"), 1);
  EXPECT_EQ(data::StationManager().queryStations("Old"), std::vector<std::string>{});
  EXPECT_EQ(data::StationManager().queryStations("New"), (std::vector<std::string>{"New A", "New B"}));
}

// The stops go in by statements of many rows: whatever their count, and
// with stops left out or a line name missing anywhere, every stored row
// holds its stop's values, in reply order, numbered from 1.
TEST_F(CityManagerTest, EveryCountOfStopsIsStoredRowForRowInReplyOrder) {
  auto cm = CityManager::getInstance();
  int version = 10;
  // Counts on either side of 64 and 128, and one well past them, so rows split across multi-row
  // statements still land in place whatever the remainder.
  for (const int count : {1, 2, 63, 64, 65, 127, 128, 129, 700}) {
    SCOPED_TRACE(std::to_string(count) + " stops");
    nlohmann::json list = nlohmann::json::array();
    std::vector<std::string> want;
    for (int i = 0; i < count; ++i) {
      auto s = stop("Stop " + std::to_string(i), i, 900 + i / 50, "L" + std::to_string(i / 50), i % 2, 44400000 + i,
                    24300000 - i);
      // Stops with i%11 == 5 lack XLMC, and their rows store NULL as lineName; for example, i = 5,
      // 16, 27.
      if (i % 11 == 5) s.erase("XLMC");
      // Stops with i%13 == 7 get direction "none" and are left out, so rowids follow the kept rows
      // only: i = 7 is skipped and i = 8 gets rowid 8.
      if (i % 13 == 7 && count > 2) {
        s["SXX"] = "none";  // no direction: left out
      } else {
        want.push_back(std::to_string(want.size() + 1) + "|" + std::to_string(900 + i / 50) + "|" +
                       (i % 11 == 5 ? "NULL" : "L" + std::to_string(i / 50)) + "|" + std::to_string(i) + "|Stop " +
                       std::to_string(i) + "|" + std::to_string(i % 2) + "|" +
                       testsupport::exactNumber(data::DBHandler::convertCoordinate(44400000 + i)) + "|" +
                       testsupport::exactNumber(data::DBHandler::convertCoordinate(24300000 - i)));
      }
      list.push_back(s);
    }
    // Each round raises the version, so the update downloads instead of matching the stored one.
    serveStops(list, ++version);
    ASSERT_TRUE(cm->updateCityServer(false));
    EXPECT_EQ(testsupport::rowTexts(*cm->getDBHelper()->getDB(),
                                    "SELECT rowid, line, lineName, zd, zdname, sxx, jd, wd FROM ZD_XX ORDER BY rowid"),
              want);
  }
}

// The stored version vouches for the stop table and the line table only
// while both are there: with either emptied or gone, the table is fetched
// again although the server's version matches.
TEST_F(CityManagerTest, AMatchingVersionCountsOnlyWithBothTablesFilled) {
  serveSmallCity(7);
  struct Case {
    const char* name;
    const char* damage;
  } cases[] = {
      {"line table emptied", "DELETE FROM line_info"},
      {"stop table emptied", "DELETE FROM ZD_XX"},
      {"both emptied", "DELETE FROM line_info; DELETE FROM ZD_XX"},
      {"line table gone", "DROP TABLE line_info"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case takes the current instance, which holds what the previous case left after its
    // reset and download.
    auto cm = CityManager::getInstance();
    ASSERT_TRUE(cm->updateCityServer(false)) << c.name;
    EXPECT_EQ(cm->getLocalVersion(), 7) << c.name;
    cm->getDBHelper()->getDB()->exec(c.damage);
    // The damage alone makes getLocalVersion report -1, so the version is only reported while both
    // tables hold rows.
    EXPECT_EQ(cm->getLocalVersion(), -1) << c.name;
    // The next start (which makes missing tables again) fetches the whole table.
    CityManager::resetInstance();
    cm = CityManager::getInstance();
    const int before = requestsTo("/tolmschedule/PhoneQueryAction!getZDXX.shtml");
    ASSERT_TRUE(cm->updateCityServer(false)) << c.name;
    // After the reset, one more stop download is recorded although the server still serves version
    // 7.
    EXPECT_EQ(requestsTo("/tolmschedule/PhoneQueryAction!getZDXX.shtml"), before + 1) << c.name;
    EXPECT_EQ(count("ZD_XX"), 11) << c.name;
    EXPECT_EQ(count("line_info"), 5) << c.name;
    EXPECT_EQ(cm->getLocalVersion(), 7) << c.name;
  }
}

TEST_F(CityManagerTest, AVersionOfZeroAlwaysDownloads) {
  serveSmallCity(0);
  auto cm = CityManager::getInstance();
  ASSERT_TRUE(cm->updateCityServer(false));
  // A stored version of 0 is never treated as current.
  EXPECT_EQ(cm->getLocalVersion(), 0);
  server_.reply("/tolmschedule/PhoneQueryAction!getVersion.shtml", "", StubServer::Mode::Drop);
  const auto before = server_.requests().size();
  ASSERT_TRUE(cm->updateCityServer(false));
  // The version request is dropped, yet the update succeeds with two requests: the failed version
  // request and the stop download.
  EXPECT_EQ(server_.requests().size(), before + 2) << "version asked, then the stops fetched";
}

TEST_F(CityManagerTest, AChangedCityEmptiesItsTablesFirst) {
  serveSmallCity(7);
  auto cm = CityManager::getInstance();
  ASSERT_TRUE(cm->updateCityServer(false));
  auto db = cm->getDBHelper()->getDB();
  // Rows are put into each history, transfer and bus table, so that a change of city can be seen
  // to empty them.
  db->exec("INSERT INTO station_his_info VALUES ('A')");
  db->exec("INSERT INTO line_his_info VALUES (100,'S40',0,'A;B','C')");
  db->exec("INSERT INTO transfer_his2 VALUES ('home',2,'1','2')");
  db->exec("INSERT INTO transfer2_his VALUES ('B',1,NULL,NULL)");
  db->exec("INSERT INTO bus_time VALUES ('g','100','0','5','23')");
  db->exec("INSERT INTO bus_info (gid) VALUES ('g')");

  // Same version, but changed: no comparison, a download, the version stored.
  ASSERT_TRUE(cm->updateCityServer(true));
  for (auto t : {"station_his_info", "line_his_info", "transfer_his2", "transfer2_his", "bus_time", "bus_info"})
    EXPECT_EQ(count(t), 0) << t;
  EXPECT_EQ(count("ZD_XX"), 11);
  EXPECT_EQ(cm->getLocalVersion(), 7);

  // Changed with a failed download: the city's tables stay empty.
  server_.reply("/tolmschedule/PhoneQueryAction!getZDXX.shtml", "", StubServer::Mode::Drop);
  // With the download dropped, a changed city leaves its stop and line tables empty and the
  // version at -1, unlike an unchanged city, which keeps its old tables.
  EXPECT_FALSE(cm->updateCityServer(true));
  EXPECT_EQ(count("ZD_XX"), 0);
  EXPECT_EQ(count("line_info"), 0);
  EXPECT_EQ(cm->getLocalVersion(), -1);
}

TEST_F(CityManagerTest, UpdatesNeverOverlap) {
  serveSmallCity(7);
  auto cm = CityManager::getInstance();
  std::atomic<int> done{0}, ok{0};
  for (int i = 0; i < 4; ++i) {
    // Four detached threads, alternating changed true and false, call the update at once; each
    // must succeed.
    platform::Thread::detachNew("updateCity:", [&, changed = i % 2 == 0] {
      ok += cm->updateCityServer(changed);
      ++done;
    });
  }
  // A reader on the main thread meanwhile sees a whole stop table or none.
  while (done < 4) {
    const auto n = count("ZD_XX");
    EXPECT_TRUE(n == 0 || n == 11) << n;
    const auto l = count("line_info");
    EXPECT_TRUE(l == 0 || l == 5) << l;
  }
  EXPECT_EQ(ok, 4);
  EXPECT_EQ(count("ZD_XX"), 11);
  EXPECT_EQ(count("line_info"), 5);
  // One version row remains after all four updates.
  EXPECT_EQ(count("ZD_Ver"), 1);
}

TEST_F(CityManagerTest, MenuAndAdvertsAreStoredAndReadBack) {
  auto cm = CityManager::getInstance();
  // The menu reply carries one interface entry, advert version 2, and one initPage advert with a
  // display URL.
  server_.reply(
      CityManager::kMenuPath,
      json{{"Interface",
            json::array({{{"title", "公交车"}, {"icon", "icon_bus.png"}, {"iconType", "0"}, {"webURL", ""}}})},
           {"adVersion", "2"},
           {"advertisement", json::array({{{"page", "initPage"},
                                           {"showType", "0"},
                                           {"delay", "3"},
                                           {"display", json::array({{{"content", "http://h/ad/a.png"}}})}}})}}
          .dump());
  cm->loadInterface(false);
  // The stored advert version 0 differs from the reply's 2, so the adverts are marked changed.
  EXPECT_TRUE(ConstData::adChanged()) << "stored version 0 differs from 2";
  auto menu = cm->getDBHelper()->readInterfaceData();
  ASSERT_EQ(menu.size(), 1u);
  EXPECT_EQ(menu[0]->title, "公交车");

  // A failed request with an unchanged city keeps what is stored.
  server_.reply(CityManager::kMenuPath, "", StubServer::Mode::Drop);
  cm->loadInterface(false);
  EXPECT_EQ(cm->getDBHelper()->readInterfaceData().size(), 1u);

  // Adverts come back from the table into the map, replacing that page only.
  ConstData::clearAdMap();
  auto other = std::make_shared<data::AdvertBean>();
  other->page = "mainPage";
  ConstData::putAdvert("mainPage", other);
  // getPageAdvert merges the stored adverts into the map by page: initPage is filled from the
  // table, while the mainPage entry stays the same object.
  cm->getPageAdvert();
  auto ads = ConstData::adMap();
  ASSERT_EQ(ads.size(), 2u);
  ASSERT_TRUE(ads.at("initPage")->iList);
  // The display's path keeps only the last part of the URL, "a.png".
  EXPECT_EQ((*ads.at("initPage")->iList)[0]->path, "a.png");
  EXPECT_EQ(ads.at("mainPage"), other);

  // A changed city with a failed request: adverts marked changed, menu emptied.
  ConstData::setAdChanged(false);
  // A changed city with the request still dropped empties the menu and marks the adverts changed,
  // unlike the unchanged case above.
  cm->loadInterface(true);
  EXPECT_TRUE(ConstData::adChanged());
  EXPECT_TRUE(cm->getDBHelper()->readInterfaceData().empty());
}
