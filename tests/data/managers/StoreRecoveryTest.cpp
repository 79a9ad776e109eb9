// A database file damaged inside (its header intact) is found, moved aside
// and replaced by a new one, whether the damage is there at the start or
// turns up while the app runs; the stop table is then fetched again.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <random>

#include "ManagerTest.h"
#include "data/LineManager.h"
#include "data/StationManager.h"
#include "platform/core/AppFolders.h"

namespace fs = std::filesystem;
using data::CityManager;

namespace {
// The whole file; empty when it cannot be read.
std::string readFile(const fs::path& p) { return platform::AppFolders::readFile(p).value_or(""); }
}  // namespace

class StoreRecoveryTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    server_.reply("/tolmschedule/PhoneQueryAction!getZDXX.shtml",
                  readFile(testsupport::sharedDataDir() / "staten-island-stops.json"));
    server_.reply("/tolmschedule/PhoneQueryAction!getVersion.shtml", R"({"versionNumber":"3"})");
    ASSERT_TRUE(CityManager::getInstance()->updateCityServer(false));
    ASSERT_EQ(count("ZD_XX"), 4585);
  }
  static fs::path dbFile() { return data::DBHelper::getDBPath(); }
  int stopsRequests() {
    int n = 0;
    for (auto& r : server_.requests()) n += r.path == "/tolmschedule/PhoneQueryAction!getZDXX.shtml";
    return n;
  }

  // Overwrites pages in the middle of the file with random bytes, as a
  // failing disk or a stray write would; page 1 (the header) stays sound.
  // `announce` also moves the file's change counter, as any other writer
  // would, so that a connection that is open reads the pages anew.
  static std::string damagePages(bool announce) {
    const auto size = fs::file_size(dbFile());
    const size_t page = 4096;
    const size_t pages = size / page;
    EXPECT_GT(pages, 50u);
    std::mt19937 random(13);
    std::fstream f(dbFile(), std::ios::in | std::ios::out | std::ios::binary);
    for (size_t p = pages * 3 / 10; p < pages * 7 / 10; p += 3) {
      std::string junk(page, '\0');
      for (auto& c : junk) c = static_cast<char>(random());
      f.seekp(static_cast<std::streamoff>(p * page));
      f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    if (announce) {
      unsigned char counter[4];
      f.seekg(24);
      f.read(reinterpret_cast<char*>(counter), 4);
      counter[3] = static_cast<unsigned char>(counter[3] + 1);
      f.seekp(24);
      f.write(reinterpret_cast<const char*>(counter), 4);
    }
    f.close();
    return readFile(dbFile());
  }

  // After a replacement: a sound file, the damaged one kept beside it under
  // `aside`, and the whole stop table fetched again (by the next update, or
  // already by the update that came across the damage).
  void expectReplacedAndRefetched(const std::string& damaged, const std::string& aside, int requestsBefore) {
    EXPECT_TRUE(console_->contains("database damaged, moved aside to " + aside));
    EXPECT_EQ(readFile(aside), damaged) << "kept exactly as it was";
    auto cm = CityManager::getInstance();
    EXPECT_TRUE(cm->getDBHelper()->getDB()->quickCheck());
    ASSERT_TRUE(cm->updateCityServer(false));
    EXPECT_GE(stopsRequests(), requestsBefore + 1);
    EXPECT_EQ(count("ZD_XX"), 4585);
    EXPECT_EQ(count("line_info"), 113);
    EXPECT_FALSE(data::LineManager().getLine(100, 0).stations.empty());
  }
};

TEST_F(StoreRecoveryTest, DamageFoundAtOpenIsMovedAsideAndReplaced) {
  CityManager::resetInstance();
  const std::string damaged = damagePages(false);
  console_->clear();
  const int requests = stopsRequests();
  EXPECT_EQ(CityManager::getInstance()->getLocalVersion(), -1);
  expectReplacedAndRefetched(damaged, dbFile().string() + ".damaged", requests);
}

TEST_F(StoreRecoveryTest, DamageFoundWhileRunningIsMovedAsideAndReplaced) {
  struct Case {
    const char* name;
    std::function<void(CityManager&)> touch;  // meets the damaged pages first
  } cases[] = {
      {"the stops of every line",
       [](CityManager&) {
         data::LineManager lines;
         for (const auto& l : lines.queryLines(std::nullopt)) lines.getLine(*l.lineCode, *l.sxx);
       }},
      {"a stop-table update",
       [this](CityManager& cm) {
         server_.reply("/tolmschedule/PhoneQueryAction!getVersion.shtml", R"({"versionNumber":"4"})");
         cm.updateCityServer(false);
       }},
  };
  std::string aside = dbFile().string() + ".damaged";
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto cm = CityManager::getInstance();
    const auto connection = cm->getDBHelper()->getDB();
    const std::string damaged = damagePages(true);
    console_->clear();
    const int requests = stopsRequests();
    c.touch(*cm);
    EXPECT_EQ(cm->getDBHelper()->getDB(), connection) << "the same connection, on a new file";
    expectReplacedAndRefetched(damaged, aside, requests);
    aside = dbFile().string() + ".damaged." + std::to_string(++n);
  }
}

// The rider's histories survive the damage as far as the damaged file still
// reads them: each table's rows in their order, or none of a table whose
// page is damaged, with one console line for each.
TEST_F(StoreRecoveryTest, TheHistoriesThatStillReadAreCopiedIntoTheNewFile) {
  const std::vector<std::pair<std::string, std::string>> histories = {
      {"station_his_info", "INSERT INTO station_his_info (stationName) VALUES ('Zeta'), ('Alpha'), ('Mid')"},
      {"line_his_info", "INSERT INTO line_his_info VALUES (100, 'S40', 0, 'A', 'B'), (101, 's42', 0, 'Only', 'Only')"},
      {"transfer_his2", "INSERT INTO transfer_his2 VALUES ('Pier', 1, '40.6', '-74.1'), ('Ferry', 1, NULL, X'01')"},
      {"transfer2_his", "INSERT INTO transfer2_his (addrName, type) VALUES ('B', 1), ('A', 1), ('C', 1), ('D', 1)"},
  };
  struct Case {
    const char* name;
    const char* damagedTable;                  // whose first page is overwritten; none: pages of the stop table only
    std::map<std::string, std::string> lines;  // the console line of each table
  } cases[] = {
      {"the stop table's pages damaged",
       nullptr,
       {{"station_his_info", "station_his_info, 3 rows"},
        {"line_his_info", "line_his_info, 2 rows"},
        {"transfer_his2", "transfer_his2, 2 rows"},
        {"transfer2_his", "transfer2_his, 4 rows"}}},
      {"the line history's page damaged",
       "line_his_info",
       {{"station_his_info", "station_his_info, 3 rows"},
        {"line_his_info", "line_his_info, 0 rows (the rest did not read)"},
        {"transfer_his2", "transfer_his2, 2 rows"},
        {"transfer2_his", "transfer2_his, 4 rows"}}},
  };
  // Every row of a table with its row id, as the rider's query reads it.
  auto rows = [](const std::string& table) {
    std::vector<std::string> out;
    auto st = CityManager::getInstance()->getDBHelper()->getDB()->prepare("SELECT rowid, * FROM " + table);
    while (st.step()) {
      std::string row;
      for (int i = 0; i < st.columnCount(); ++i)
        row += (st.isNull(i)                                         ? std::string("NULL")
                : st.type(i) == platform::sql::Statement::Type::Blob ? "blob:" + st.blob(i)
                                                                     : st.text(i)) +
               "|";
      out.push_back(row);
    }
    return out;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<std::string, std::vector<std::string>> before;
    int64_t damagedPage = 0;
    {
      auto db = CityManager::getInstance()->getDBHelper()->getDB();
      for (const auto& [table, insert] : histories) {
        db->exec("DELETE FROM " + table);
        db->exec(insert);
        before[table] = rows(table);
      }
      if (c.damagedTable) {
        auto st = db->prepare("SELECT rootpage FROM sqlite_master WHERE name = ?");
        st.bind(1, c.damagedTable);
        ASSERT_TRUE(st.step());
        damagedPage = st.int64(0);
      }
    }
    CityManager::resetInstance();
    if (damagedPage > 0) {
      std::fstream f(dbFile(), std::ios::in | std::ios::out | std::ios::binary);
      const std::string junk(4096, '\x5a');
      f.seekp(static_cast<std::streamoff>((damagedPage - 1) * 4096));
      f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    } else {
      damagePages(false);
    }
    console_->clear();
    CityManager::getInstance();
    EXPECT_EQ(console_->lines().front().rfind("database damaged, moved aside to ", 0), 0u) << console_->lines().front();
    for (const auto& [table, insert] : histories) {
      SCOPED_TRACE(table);
      EXPECT_TRUE(console_->contains("kept from the damaged database: " + c.lines.at(table)));
      if (table == (c.damagedTable ? c.damagedTable : "")) {
        EXPECT_TRUE(rows(table).empty());
      } else {
        EXPECT_EQ(rows(table), before[table]) << "every row, in its order";
      }
    }
    EXPECT_TRUE(CityManager::getInstance()->getDBHelper()->getDB()->quickCheck());
    ASSERT_TRUE(CityManager::getInstance()->updateCityServer(false));
  }
}
