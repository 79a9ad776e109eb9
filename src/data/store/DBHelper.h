#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "data/records/AdvertBean.h"
#include "data/records/City.h"
#include "data/records/InterfaceBean.h"
#include "data/records/SwitchCity.h"
#include "data/store/DBTables.h"
#include "data/store/LineSearchIndex.h"
#include "data/store/LineStopIndex.h"
#include "data/store/StopNameIndex.h"
#include "platform/sql/Connection.h"

namespace data {

// The owner of the app's local database: the file "norvale.sqlite3" in the
// Documents folder, its one connection and the twelve tables. It reads and
// writes the city table, the menu table and the advert table itself; every
// other statement of the app goes through `getDB()`.
//
// Made once by the city manager, which keeps it for the life of the process
// and hands it to the other managers. Any thread may call it: each operation
// holds the connection's lock for its whole length, and the multi-statement
// writes run in one transaction, so a reader never sees half of a write and a
// failed write leaves the old rows. No operation throws: a failure prints one
// console line and gives the empty result.
//
// When the file cannot be used, the database still works: a damaged file
// (not a database at all, failing SQLite's quick integrity check at open, or
// failing any statement later with a corruption error) is moved aside (kept
// as "norvale.sqlite3.damaged", never deleted) and a new one is made, whose
// empty version table makes the next update fetch the stop table again; when
// no file can be opened at all (no usable app home) the data lives in memory
// for this run.
class DBHelper {
 public:
  // Configuration key of the home-city code: the one city of the directory
  // that this build serves. The local bus-data server uses the same default.
  static constexpr const char* kHomeCityCodeKey = "BUSRIDER_HOME_CITY_CODE";
  static constexpr int64_t kDefaultHomeCityCode = 36085;
  static constexpr const char* kFileName = "norvale.sqlite3";

  // Opens (or creates) the database and creates the missing tables.
  DBHelper();

  // The open connection; never null.
  std::shared_ptr<platform::sql::Connection> getDB() const { return db_; }
  // Full path of the database file.
  static std::string getDBPath();
  // Runs the twelve creation statements (existing tables stay as they are).
  void createTables();

  // The in-memory indexes of the stop table's distinct names, of the line
  // table and of where each line direction's stops lie, which the station
  // and line searches and a line's stops read instead of searching the
  // tables. Built from the tables when the database opens; whoever changes
  // `ZD_XX` or `line_info` replaces them once the change is committed, with
  // indexes built from the rows it stored or read anew. Null while the
  // tables could not be read: the queries then ask the database.
  struct SearchIndexes {
    std::shared_ptr<const StopNameIndex> names;
    std::shared_ptr<const LineSearchIndex> lines;
    std::shared_ptr<const LineStopIndex> lineStops;
  };
  void rebuildSearchIndexes();
  void setSearchIndexes(SearchIndexes indexes);
  std::shared_ptr<const StopNameIndex> stopNames() const;
  std::shared_ptr<const LineSearchIndex> lineIndex() const;
  std::shared_ptr<const LineStopIndex> lineStops() const;

  // A number that changes whenever the stop table may have changed: every
  // transaction that changes `ZD_XX` (it calls stopTableChanging) and every
  // opening or replacement of a database move it on. Caches of the stop
  // table keep the number they were built at and are rebuilt when it
  // differs; read it while holding the connection's lock to pair it with
  // what the table holds.
  static uint64_t stopTableGeneration();
  // Moves the generation on: whoever changes `ZD_XX` calls this inside its
  // transaction.
  static void stopTableChanging();
  // Registers a listener of committed stop-table changes (process-wide).
  static void addStopTableListener(std::function<void(DBHelper&)> listener);
  // Tells the listeners, on the calling thread, that a change of the stop
  // table was committed (a download stored, or the city's tables emptied).
  // Call it after the transaction, without holding the connection's lock.
  void stopTableChanged();

  // Replaces the stored city directory with the home city's entry of `list`.
  void resetCityList(const std::vector<SwitchCity>& list);
  // Stores the home city's entry of `list` (its first one); others are skipped.
  void insertCityList(const std::vector<SwitchCity>& list);
  // The city with `code` and its stored name; no name when not stored.
  City getCityByCode(int64_t code);

  // Replaces the stored menu entries with `list` (none when absent) and the
  // stored adverts with those of ConstData's advert map. True when saved;
  // on failure the old menu and adverts stay. `unused` changes nothing.
  bool saveInterfaceData(const std::optional<std::vector<std::shared_ptr<InterfaceBean>>>& list, bool unused = false);
  // The stored menu entries in saved order (`gId` and `drawable` absent).
  std::vector<std::shared_ptr<InterfaceBean>> readInterfaceData();
  // The stored adverts in table order.
  std::vector<std::shared_ptr<AdvertBean>> readAdvertData();

  const DBTables& tables() const { return tables_; }
  // The home-city code in force.
  static int64_t homeCityCode();

 private:
  static std::shared_ptr<platform::sql::Connection> openDatabase();
  void insertCities(const std::vector<SwitchCity>& list);

  DBTables tables_;
  std::shared_ptr<platform::sql::Connection> db_;
  // The search indexes, shared with the connection's damage handler, which
  // drops them when it puts an empty file in place.
  struct SharedIndexes {
    std::mutex mutex;  // guards `current`
    SearchIndexes current;
  };
  std::shared_ptr<SharedIndexes> indexes_ = std::make_shared<SharedIndexes>();
};

}  // namespace data
