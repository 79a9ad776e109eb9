/*
 * Tests DBHelper, which keeps the app's SQLite file under the home's Documents folder. It creates
 * twelve tables and stores the home city, the menu entries and the adverts taken from ConstData's
 * ad map. Saves run as one unit, so a failure keeps the old rows, and each failure is reported as
 * a console line. A damaged file is moved aside and replaced. A file or folder that can't be used
 * leaves the data in memory. The fixture helpers read sqlite_master and the console, so each
 * expectation checks exact table texts, row counts and console lines.
 */
#include "data/store/DBHelper.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <thread>

#include "DataTest.h"
#include "data/ConstData.h"
#include "platform/core/AppFolders.h"
#include "platform/core/Config.h"
#include "platform/sql/Statement.h"

namespace {
using namespace data;
namespace fs = std::filesystem;
using Entries = std::vector<std::shared_ptr<InterfaceBean>>;

// The schema texts as SQLite keeps them (it drops "IF NOT EXISTS").
const std::vector<std::pair<std::string, std::string>> kSchema = {
    {"ZD_XX",
     "CREATE TABLE ZD_XX(line INTEGER, lineName TEXT, zd INTEGER, zdname TEXT,sxx INTEGER,jd REAL,wd REAL,zdjl REAL)"},
    {"line_info",
     "CREATE TABLE line_info(gid INTEGER PRIMARY KEY,lineCode INTEGER, sxx INTEGER,lineName TEXT, beginStation TEXT, "
     "endStation TEXT)"},
    {"bus_info",
     "CREATE TABLE bus_info(gid TEXT PRIMARY KEY, lat TEXT, lng TEXT, busCode TEXT, sxx TEXT,lineId "
     "INTEGER,leftDistance TEXT,leftStation INTEGER)"},
    {"station_his_info", "CREATE TABLE station_his_info(stationName TEXT PRIMARY KEY)"},
    {"phone_switch_city",
     "CREATE TABLE phone_switch_city(cityCode INTEGER PRIMARY KEY, cityName TEXT, serverPort TEXT,centerX TEXT,centerY "
     "TEXT,ip TEXT,goServerPort TEXT)"},
    {"line_his_info",
     "CREATE TABLE line_his_info(lineHisId INTEGER,lineName TEXT, sxx INTEGER, beginStation TEXT,endStation TEXT)"},
    {"bus_time", "CREATE TABLE bus_time(gid TEXT PRIMARY KEY, lineCode TEXT, sxx TEXT, beginTime TEXT, endTime TEXT)"},
    {"ZD_Ver", "CREATE TABLE ZD_Ver(ver TEXT)"},
    {"transfer_his2", "CREATE TABLE transfer_his2( addrName TEXT  PRIMARY KEY, type INTEGER, lat TEXT,  lng TEXT  )"},
    {"transfer2_his", "CREATE TABLE transfer2_his( addrName TEXT  PRIMARY KEY, type INTEGER, lat TEXT,  lng TEXT  )"},
    {"interface_info",
     "CREATE TABLE interface_info( gid INTEGER  PRIMARY KEY, icon TEXT, iconType TEXT, title TEXT, webURL TEXT, "
     "drawable INTEGER,path TEXT)"},
    {"advert_info",
     "CREATE TABLE advert_info( page TEXT PRIMARY KEY,showType TEXT, delay INTEGER, webURL TEXT, interfaces BLOB)"},
};

// resetCityList stores only the city whose code matches the home code, which is this default
// unless configuration gives another.
constexpr int64_t kHome = DBHelper::kDefaultHomeCityCode;

// Every field but the code and name is fixed. The name is optional so a test can store a city with
// no name.
SwitchCity city(int64_t code, std::optional<std::string> name) {
  SwitchCity c;
  c.cityCode = code;
  c.cityName = std::move(name);
  c.serverPort = "7080";
  c.goServerPort = "7081";
  c.centerX = "-74.15";
  c.centerY = "40.58";
  c.ip = "127.0.0.1";
  return c;
}

// Icon, URL and title all come from one word. gId, drawable and path stay unset unless a test
// fills them.
std::shared_ptr<InterfaceBean> entry(const std::string& title) {
  auto b = std::make_shared<InterfaceBean>();
  b->icon = title + ".png";
  b->iconType = "1";
  b->title = title;
  b->webURL = "http://h/" + title;
  return b;
}

// An absent images list and an empty one are stored differently: NULL versus an empty list. Both
// are read back as they were given.
std::shared_ptr<AdvertBean> advert(const std::string& page, std::optional<Entries> images) {
  auto a = std::make_shared<AdvertBean>();
  a->page = page;
  a->showType = "0";
  a->delay = 3;
  a->iList = std::move(images);
  return a;
}

class DBHelperTest : public testsupport::DataTest {
 protected:
  // Besides returning each table's name and text in creation order, this asserts that the only
  // other named object is the line_info lookup index.
  static std::vector<std::pair<std::string, std::string>> schema(DBHelper& h) {
    std::vector<std::pair<std::string, std::string>> out;
    // Besides the key indexes SQLite makes by itself (they have no text), only
    // the lookup indexes exist: no views, no triggers.
    auto extra = h.getDB()->prepare(
        "SELECT type, sql FROM sqlite_master WHERE type != 'table' AND sql IS NOT NULL ORDER BY rowid");
    std::vector<std::string> others;
    while (extra.step()) others.push_back(extra.text(0) + " " + extra.text(1));
    EXPECT_EQ(others,
              (std::vector<std::string>{"index CREATE INDEX line_info_lineCode_sxx ON line_info(lineCode, sxx)"}));
    auto st = h.getDB()->prepare("SELECT name, sql FROM sqlite_master WHERE type = 'table' ORDER BY rowid");
    while (st.step()) out.emplace_back(st.text(0), st.text(1));
    return out;
  }
  // The table name is spliced into the text because SQL parameters can't stand for identifiers.
  // count(*) always yields one row, so a single step is enough.
  static int64_t count(DBHelper& h, const std::string& table) {
    auto st = h.getDB()->prepare("SELECT count(*) FROM " + table);
    st.step();
    return st.int64(0);
  }
  static std::vector<std::string> titles(const Entries& list) {
    std::vector<std::string> out;
    // A missing title shows as "<absent>", so it can't be mistaken for an empty one.
    for (const auto& e : list) out.push_back(e->title.value_or("<absent>"));
    return out;
  }
  int linesStartingWith(const std::string& prefix) {
    int n = 0;
    // rfind(prefix, 0) == 0 is a prefix test, and the bool adds 0 or 1.
    for (const auto& l : console_->lines()) n += l.rfind(prefix, 0) == 0;
    return n;
  }
  fs::path dbFile() { return home_ / "Documents" / DBHelper::kFileName; }
};

// Construction alone makes the file and all tables, and a clean start writes nothing to the
// console.
TEST_F(DBHelperTest, FirstStartCreatesTwelveEmptyTablesWithTheirExactTexts) {
  DBHelper h;
  EXPECT_EQ(DBHelper::getDBPath(), dbFile().string());
  EXPECT_TRUE(fs::exists(dbFile()));
  EXPECT_EQ(schema(h), kSchema);
  for (const auto& [name, sql] : kSchema) EXPECT_EQ(count(h, name), 0) << name;
  EXPECT_TRUE(console_->lines().empty());
}

// The inner block closes the first helper, so the second one reopens the file and must find the
// tables and rows unchanged.
TEST_F(DBHelperTest, ANewStartKeepsTablesAndRows) {
  {
    DBHelper h;
    h.getDB()->exec(
        "INSERT INTO ZD_Ver (ver) values ('12'); INSERT INTO station_his_info (stationName) VALUES ('Ferry')");
    h.resetCityList({city(kHome, "Staten Island")});
    h.saveInterfaceData(Entries{entry("a")});
  }
  DBHelper h;
  EXPECT_EQ(schema(h), kSchema);
  EXPECT_EQ(count(h, "ZD_Ver"), 1);
  EXPECT_EQ(count(h, "station_his_info"), 1);
  EXPECT_EQ(h.getCityByCode(kHome).cityName, "Staten Island");
  EXPECT_EQ(titles(h.readInterfaceData()), std::vector<std::string>{"a"});
}

// Each case replaces the stored list. storedName holds the single name expected afterwards, and
// one "sc.cityName = " line is logged for each stored city.
TEST_F(DBHelperTest, CityListKeepsOnlyTheHomeCity) {
  struct Case {
    const char* what;
    std::vector<SwitchCity> list;
    std::optional<std::string> storedName;  // absent: no row
  };
  const Case cases[] = {
      {"other cities only", {city(1, "A"), city(2, "B")}, std::nullopt},
      {"home among others", {city(1, "A"), city(kHome, "Staten Island"), city(2, "B")}, "Staten Island"},
      {"quote in the name", {city(kHome, "St. John's")}, "St. John's"},
      {"injection attempt",
       {city(kHome, "x', 'y'); DROP TABLE phone_switch_city; --")},
       "x', 'y'); DROP TABLE phone_switch_city; --"},
      {"home listed twice", {city(kHome, "First"), city(kHome, "Second")}, "First"},
      {"empty list", {}, std::nullopt},
  };
  DBHelper h;
  // A seeded row shows that cases without the home city leave the table empty, so each reset
  // clears the old rows.
  h.resetCityList({city(kHome, "Before")});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    console_->clear();
    h.resetCityList(c.list);
    EXPECT_EQ(count(h, "phone_switch_city"), c.storedName ? 1 : 0) << c.what;
    City got = h.getCityByCode(kHome);
    EXPECT_EQ(got.cityCode, kHome);
    EXPECT_EQ(got.cityName, c.storedName) << c.what;
    // getCityByCode never fills province.
    EXPECT_FALSE(got.province);
    EXPECT_EQ(console_->count("sc.cityName = " + c.storedName.value_or("")), c.storedName ? 1 : 0) << c.what;
    EXPECT_EQ(console_->lines().size(), c.storedName ? 1u : 0u) << c.what;
  }
}

// The code is stored with integer type; the other fields are kept as the texts given.
TEST_F(DBHelperTest, StoredCityRowHoldsCodeAndTexts) {
  DBHelper h;
  h.resetCityList({city(kHome, "Staten Island")});
  auto st = h.getDB()->prepare(
      "SELECT typeof(cityCode), cityCode, cityName, serverPort, centerX, centerY, ip, goServerPort FROM "
      "phone_switch_city");
  ASSERT_TRUE(st.step());
  EXPECT_EQ(st.text(0), "integer");
  EXPECT_EQ(st.int64(1), kHome);
  EXPECT_EQ(st.text(2), "Staten Island");
  EXPECT_EQ(st.text(3), "7080");
  EXPECT_EQ(st.text(4), "-74.15");
  EXPECT_EQ(st.text(5), "40.58");
  EXPECT_EQ(st.text(6), "127.0.0.1");
  EXPECT_EQ(st.text(7), "7081");
}

TEST_F(DBHelperTest, HomeCityCodeComesFromConfiguration) {
  // The code is configured before the helper is made. The default home city is then dropped and
  // city 37 is kept.
  platform::Config::instance().set(DBHelper::kHomeCityCodeKey, "37");
  DBHelper h;
  h.resetCityList({city(kHome, "Default"), city(37, "Configured")});
  EXPECT_EQ(h.getCityByCode(37).cityName, "Configured");
  EXPECT_EQ(h.getCityByCode(kHome).cityName, std::nullopt);
}

TEST_F(DBHelperTest, CityWithoutANameOrMissingFields) {
  DBHelper h;
  SwitchCity bare;
  bare.cityCode = kHome;
  h.resetCityList({bare});
  EXPECT_EQ(count(h, "phone_switch_city"), 1);
  EXPECT_EQ(h.getCityByCode(kHome).cityName, "");  // NULL reads as the empty text
  EXPECT_TRUE(console_->contains("sc.cityName = "));
  // An unknown code still returns a City carrying that code, with no name, which marks that there
  // is no row.
  City none = h.getCityByCode(99);
  EXPECT_EQ(none.cityCode, 99);
  EXPECT_EQ(none.cityName, std::nullopt);
}

TEST_F(DBHelperTest, AFailedCityListKeepsTheOldOne) {
  DBHelper h;
  h.resetCityList({city(kHome, "Old")});
  // The trigger aborts the insert of "New". Because clearing and inserting run together, the old
  // row survives and one failure line is logged.
  h.getDB()->exec(
      "CREATE TRIGGER refuse BEFORE INSERT ON phone_switch_city WHEN NEW.cityName = 'New' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  console_->clear();
  h.resetCityList({city(kHome, "New")});
  EXPECT_EQ(h.getCityByCode(kHome).cityName, "Old");
  EXPECT_EQ(linesStartingWith("resetCityList failed: "), 1);
}

// insertCityList adds without clearing first. A second home row breaks the primary key, so it
// fails and the first row is kept.
TEST_F(DBHelperTest, InsertCityListAloneAddsTheHomeCity) {
  DBHelper h;
  h.insertCityList({city(1, "A"), city(kHome, "Home")});
  EXPECT_EQ(h.getCityByCode(kHome).cityName, "Home");
  // A second insert of the same city breaks the key: reported, row kept.
  h.insertCityList({city(kHome, "Again")});
  EXPECT_EQ(h.getCityByCode(kHome).cityName, "Home");
  EXPECT_EQ(linesStartingWith("insertCityList failed: "), 1);
}

// Every save rewrites advert_info from ConstData's ad map. An absent or empty menu still succeeds
// and clears interface_info.
TEST_F(DBHelperTest, AbsentOrEmptyMenuStillRewritesAdverts) {
  DBHelper h;
  h.saveInterfaceData(Entries{entry("a"), entry("b")});
  ConstData::putAdvert("mainPage", advert("mainPage", Entries{}));
  EXPECT_TRUE(h.saveInterfaceData(std::nullopt));
  EXPECT_TRUE(h.readInterfaceData().empty());
  ASSERT_EQ(h.readAdvertData().size(), 1u);

  h.saveInterfaceData(Entries{entry("a")});
  ConstData::putAdvert("initPage", advert("initPage", std::nullopt));
  EXPECT_TRUE(h.saveInterfaceData(Entries{}));
  EXPECT_TRUE(h.readInterfaceData().empty());
  EXPECT_EQ(h.readAdvertData().size(), 2u);

  // Adverts come only from the map: once it is cleared, the next save leaves advert_info empty.
  ConstData::clearAdMap();
  h.saveInterfaceData(Entries{entry("a")});
  EXPECT_EQ(count(h, "advert_info"), 0);
  EXPECT_EQ(titles(h.readInterfaceData()), std::vector<std::string>{"a"});
}

// gid is given by list position, 1 to n, so saving again replaces the rows rather than adding to
// them.
TEST_F(DBHelperTest, SavingTwiceGivesTheSameRows) {
  DBHelper h;
  const Entries list{entry("a"), entry("b"), entry("c")};
  h.saveInterfaceData(list);
  h.saveInterfaceData(list);
  auto st = h.getDB()->prepare("SELECT gid, title FROM interface_info ORDER BY gid");
  std::vector<std::pair<int64_t, std::string>> rows;
  while (st.step()) rows.emplace_back(st.int64(0), st.text(1));
  EXPECT_EQ(rows, (std::vector<std::pair<int64_t, std::string>>{{1, "a"}, {2, "b"}, {3, "c"}}));
}

TEST_F(DBHelperTest, MenuEntriesReadBackWithoutGIdAndDrawable) {
  DBHelper h;
  auto withPath = entry("O'Hare 'menu'");
  // gId is set to 5, yet the row is stored at position gid 1. drawable is stored but neither of
  // them is read back.
  withPath->gId = 5;
  withPath->drawable = 3;
  withPath->path = "icon.png";
  auto noPath = entry("设置");
  auto missing = std::make_shared<InterfaceBean>();  // no texts at all
  // The nullptr entry is skipped, so four entries yield three rows.
  h.saveInterfaceData(Entries{withPath, nullptr, noPath, missing});
  auto st = h.getDB()->prepare("SELECT drawable FROM interface_info ORDER BY gid");
  ASSERT_TRUE(st.step());
  EXPECT_EQ(st.int64(0), 3);  // stored, though never read back

  auto back = h.readInterfaceData();
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back[0]->title, "O'Hare 'menu'");
  EXPECT_EQ(back[0]->icon, withPath->icon);
  EXPECT_EQ(back[0]->iconType, "1");
  EXPECT_EQ(back[0]->webURL, withPath->webURL);
  EXPECT_EQ(back[0]->path, "icon.png");
  EXPECT_FALSE(back[0]->gId);
  EXPECT_FALSE(back[0]->drawable);
  EXPECT_EQ(back[1]->title, "设置");
  // An unset path reads back as absent, while unset texts such as title and icon read back as
  // empty.
  EXPECT_EQ(back[1]->path, std::nullopt);
  EXPECT_EQ(back[2]->title, "");
  EXPECT_EQ(back[2]->icon, "");
}

TEST_F(DBHelperTest, AdvertsReadBackWithTheirImages) {
  DBHelper h;
  auto img = entry("img");
  img->path = "img.png";
  ConstData::putAdvert("initPage", advert("initPage", std::nullopt));
  ConstData::putAdvert("mainPage", advert("mainPage", Entries{img, entry("second")}));
  auto noPage = advert("x", Entries{});
  // The row is still stored under its map key "otherPage". The unset showType reads back as an
  // empty text.
  noPage->page.reset();
  noPage->showType.reset();
  ConstData::putAdvert("otherPage", noPage);
  h.saveInterfaceData(std::nullopt);

  // interfaces is NULL only for the advert whose images were absent. webURL is NULL for every row
  // because advert() never sets it.
  auto st = h.getDB()->prepare("SELECT page, interfaces IS NULL, webURL IS NULL FROM advert_info ORDER BY page");
  std::vector<std::string> pages;
  while (st.step()) {
    pages.push_back(st.text(0));
    EXPECT_EQ(st.int64(1), st.text(0) == "initPage" ? 1 : 0) << st.text(0);
    EXPECT_EQ(st.int64(2), 1);
  }
  EXPECT_EQ(pages, (std::vector<std::string>{"initPage", "mainPage", "otherPage"}));

  std::map<std::string, std::shared_ptr<AdvertBean>> byPage;
  // Dereferencing page is done because every advert read back here carries its page.
  for (auto& a : h.readAdvertData()) byPage[*a->page] = a;
  ASSERT_EQ(byPage.size(), 3u);
  EXPECT_FALSE(byPage["initPage"]->iList);
  EXPECT_EQ(byPage["initPage"]->delay, 3);
  EXPECT_EQ(byPage["initPage"]->showType, "0");
  ASSERT_TRUE(byPage["mainPage"]->iList);
  EXPECT_EQ(titles(*byPage["mainPage"]->iList), (std::vector<std::string>{"img", "second"}));
  EXPECT_EQ((*byPage["mainPage"]->iList)[0]->path, "img.png");
  ASSERT_TRUE(byPage["otherPage"]->iList);
  EXPECT_TRUE(byPage["otherPage"]->iList->empty());
  EXPECT_EQ(byPage["otherPage"]->showType, "");
  EXPECT_TRUE(console_->lines().empty());
}

TEST_F(DBHelperTest, DamagedStoredRowsGiveEmptyOrReplacedValues) {
  DBHelper h;
  // The row with only a gid gives empty texts. Title bytes that are not valid UTF-8 come back with
  // a replacement character.
  h.getDB()->exec(
      "INSERT INTO interface_info(gid) VALUES (1);"
      "INSERT INTO interface_info(gid, title) VALUES (2, X'C328');"
      "INSERT INTO advert_info(page, interfaces) VALUES ('mainPage', X'00FF00FF');"
      "INSERT INTO advert_info(page) VALUES ('initPage');");
  auto menu = h.readInterfaceData();
  ASSERT_EQ(menu.size(), 2u);
  EXPECT_EQ(menu[0]->icon, "");
  EXPECT_EQ(menu[0]->path, std::nullopt);
  EXPECT_EQ(menu[1]->title, "\xEF\xBF\xBD(");  // not UTF-8: shown with a replacement character
  auto ads = h.readAdvertData();
  ASSERT_EQ(ads.size(), 2u);
  // mainPage comes first, the order its row was inserted in.
  EXPECT_EQ(ads[0]->page, "mainPage");
  EXPECT_FALSE(ads[0]->iList);
  EXPECT_EQ(ads[0]->showType, "");
  EXPECT_EQ(ads[0]->delay, 0);
  EXPECT_FALSE(ads[1]->iList);
  EXPECT_EQ(console_->lines(), std::vector<std::string>{"readAdvertData: images of advert mainPage unreadable"});
}

TEST_F(DBHelperTest, AFailedSaveKeepsTheOldMenuAndAdverts) {
  DBHelper h;
  ConstData::putAdvert("mainPage", advert("mainPage", Entries{entry("old-ad")}));
  ASSERT_TRUE(h.saveInterfaceData(Entries{entry("a"), entry("b")}));
  // The trigger aborts partway through the list. The whole save is undone, including the advert
  // rewrite from the now-empty map, so both old menu and old advert remain.
  h.getDB()->exec(
      "CREATE TRIGGER boom BEFORE INSERT ON interface_info WHEN NEW.title = 'boom' "
      "BEGIN SELECT RAISE(ABORT, 'boom'); END");
  ConstData::clearAdMap();
  console_->clear();
  EXPECT_FALSE(h.saveInterfaceData(Entries{entry("x"), entry("boom"), entry("y")}));
  EXPECT_EQ(titles(h.readInterfaceData()), (std::vector<std::string>{"a", "b"}));
  ASSERT_EQ(h.readAdvertData().size(), 1u);
  EXPECT_EQ(linesStartingWith("saveInterfaceData failed: "), 1);
  EXPECT_EQ(console_->lines().size(), 1u);
  // The connection is usable afterwards.
  EXPECT_TRUE(h.saveInterfaceData(Entries{entry("c")}));
  EXPECT_EQ(titles(h.readInterfaceData()), std::vector<std::string>{"c"});
}

TEST_F(DBHelperTest, AReaderNeverSeesAHalfSavedMenu) {
  DBHelper h;
  Entries small{entry("a1"), entry("a2"), entry("a3")};
  Entries large{entry("b1"), entry("b2"), entry("b3"), entry("b4"), entry("b5")};
  h.saveInterfaceData(small);
  std::atomic<bool> done{false};
  // One helper is shared by both threads. The writer alternates between 3 and 5 entries, 150 saves
  // in all, and the reader loops until the writer is done and at least 10 reads have been made.
  // Each read must match one whole list.
  std::thread writer([&] {
    for (int i = 0; i < 150; ++i) h.saveInterfaceData(i % 2 ? small : large);
    done = true;
  });
  int reads = 0;
  while (!done || reads < 10) {
    auto t = titles(h.readInterfaceData());
    ++reads;
    const bool whole = t == titles(small) || t == titles(large);
    ASSERT_TRUE(whole) << "read " << t.size() << " entries";
  }
  writer.join();
  EXPECT_TRUE(console_->lines().empty());
}

TEST_F(DBHelperTest, ADamagedFileIsMovedAsideAndANewOneMade) {
  fs::create_directories(dbFile().parent_path());
  const std::string junk = "not a database at all, but a file that some tool wrote here by mistake.\n";
  { std::ofstream(dbFile(), std::ios::binary) << junk; }
  // The junk is kept byte for byte in a ".damaged" copy, a new file with the full schema takes its
  // place, and one line reports the move.
  DBHelper h;
  EXPECT_EQ(schema(h), kSchema);
  EXPECT_TRUE(h.saveInterfaceData(Entries{entry("a")}));
  EXPECT_EQ(titles(h.readInterfaceData()), std::vector<std::string>{"a"});
  EXPECT_EQ(console_->lines(),
            std::vector<std::string>{"database damaged, moved aside to " + dbFile().string() + ".damaged"});
  EXPECT_EQ(platform::AppFolders::readFile(dbFile().string() + ".damaged"), junk);
}

TEST_F(DBHelperTest, AnEarlierDamagedCopyIsNotOverwritten) {
  fs::create_directories(dbFile().parent_path());
  { std::ofstream(dbFile().string() + ".damaged") << "first damaged copy, kept"; }
  { std::ofstream(dbFile()) << std::string(200, 'z'); }
  // An existing ".damaged" copy stays as it is; the new one is numbered ".damaged.1".
  DBHelper h;
  EXPECT_EQ(platform::AppFolders::readFile(dbFile().string() + ".damaged"), "first damaged copy, kept");
  EXPECT_EQ(platform::AppFolders::readFile(dbFile().string() + ".damaged.1"), std::string(200, 'z'));
}

TEST_F(DBHelperTest, AnUnusableFileKeepsTheDataInMemory) {
  // A folder at the file's path can't be opened as a database. It is left in place while the
  // tables are made in memory and still work.
  fs::create_directories(dbFile());  // a folder where the file belongs
  DBHelper h;
  EXPECT_EQ(linesStartingWith("database open failed, keeping data in memory: "), 1);
  EXPECT_EQ(console_->lines().size(), 1u);
  EXPECT_TRUE(fs::is_directory(dbFile()));
  EXPECT_EQ(schema(h), kSchema);
  h.resetCityList({city(kHome, "Staten Island")});
  EXPECT_EQ(h.getCityByCode(kHome).cityName, "Staten Island");
}

TEST_F(DBHelperTest, AnUnusableHomeKeepsTheDataInMemory) {
  const fs::path blocker = home_ / "blocker";
  { std::ofstream(blocker) << "a file, so nothing can be made under it"; }
  // The home lies under a regular file, so its folders can't be made. Data is kept in memory, and
  // the original home is set back at the end.
  platform::AppFolders::setHome(blocker / "home");
  DBHelper h;
  EXPECT_EQ(linesStartingWith("database folder unavailable, keeping data in memory: "), 1);
  EXPECT_EQ(console_->lines().size(), 1u);
  EXPECT_TRUE(h.saveInterfaceData(Entries{entry("a")}));
  EXPECT_EQ(titles(h.readInterfaceData()), std::vector<std::string>{"a"});
  platform::AppFolders::setHome(home_);
}

TEST_F(DBHelperTest, AMissingTableGivesEmptyResultsUntilCreatedAgain) {
  DBHelper h;
  h.getDB()->exec("DROP TABLE advert_info; DROP TABLE phone_switch_city");
  EXPECT_TRUE(h.readAdvertData().empty());
  EXPECT_EQ(h.getCityByCode(kHome).cityName, std::nullopt);
  // The save fails because advert_info is missing, even though interface_info still exists. Each
  // failing call logs one line.
  EXPECT_FALSE(h.saveInterfaceData(Entries{entry("a")}));
  EXPECT_EQ(linesStartingWith("readAdvertData failed: "), 1);
  EXPECT_EQ(linesStartingWith("getCityByCode failed: "), 1);
  EXPECT_EQ(linesStartingWith("saveInterfaceData failed: "), 1);
  // createTables makes only the missing tables again. Those come last in creation order, so both
  // lists are sorted before comparing.
  h.createTables();
  auto got = schema(h);
  auto want = kSchema;
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
  EXPECT_TRUE(h.saveInterfaceData(Entries{entry("a")}));
}

TEST_F(DBHelperTest, TwoHelpersOnOneFileShareTheConnection) {
  DBHelper a;
  DBHelper b;
  // Both helpers on one file get the same connection object.
  EXPECT_EQ(a.getDB().get(), b.getDB().get());
}

}  // namespace
