#pragma once

#include <atomic>
#include <condition_variable>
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
#include "data/store/StopTableIndexes.h"
#include "platform/sql/Connection.h"

namespace data {

class StopTableWriter;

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

  // Opens (or creates) the database and creates the missing tables; the
  // indexes of the stop table are read from it on a work thread of its own
  // (see below).
  DBHelper();
  // Stops the reading of the indexes (at the next few thousand rows) and
  // waits for it.
  ~DBHelper();
  DBHelper(const DBHelper&) = delete;
  DBHelper& operator=(const DBHelper&) = delete;

  // The open connection; never null.
  std::shared_ptr<platform::sql::Connection> getDB() const { return db_; }
  // Full path of the database file.
  static std::string getDBPath();
  // Runs the twelve creation statements (existing tables stay as they are).
  void createTables();

  // The in-memory indexes of the stop table and the line table (the
  // distinct stop names, the line rows, where each line direction's stops
  // lie, the trip planner's stop index), which the searches and a line's
  // stops read instead of searching the tables. The store owns them: built
  // from the tables when the database opens, and by the stop-table update in
  // the same pass that stores the rows, swapped in together once the rows
  // are committed (under the connection's lock, so that whoever holds it
  // sees indexes and tables that belong together). Null while the tables
  // could not be read: the queries then ask the database.
  //
  // At open the tables are read on a work thread, a few thousand rows at a
  // time under the connection's lock, so that the launch's own statements
  // come in between; the indexes are swapped in when it is done, unless an
  // update or a cleared city has put newer ones in place meanwhile. Until
  // then the accessors wait for it: never call them while holding the
  // connection's lock (take the index first, check the rows it points to).
  StopTableIndexes searchIndexes() const;
  std::shared_ptr<const StopNameIndex> stopNames() const;
  std::shared_ptr<const LineSearchIndex> lineIndex() const;
  std::shared_ptr<const LineStopIndex> lineStops() const;
  std::shared_ptr<const StopIndex> stopIndex() const;

  // Replaces the stop table with the rows `fill` hands to the writer (false
  // when the rows turned out void, a reply that is no JSON), derives the
  // line table and every index from them in the same pass, runs `also` in
  // the same transaction (the version stored beside them), and swaps the
  // indexes in once it is committed. One transaction: a failure, a reply
  // without a usable stop or a kill in the middle leave the old stop table,
  // line table and version. True when the new rows are stored for good.
  bool replaceStopTable(const std::function<bool(StopTableWriter&)>& fill, const std::function<void()>& also);
  // Empties the city's tables `tables` in one transaction and drops the
  // indexes' rows with them. True when done.
  bool clearTables(const std::vector<std::string>& tables);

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
  struct SharedIndexes;
  // The reading at open, on a work thread.
  static void readSearchIndexes(platform::sql::Connection& db, SharedIndexes& shared, const std::atomic<bool>& stop);
  void setSearchIndexes(StopTableIndexes indexes);
  // The indexes once the reading at open is over.
  StopTableIndexes readyIndexes() const;
  void insertCities(const std::vector<SwitchCity>& list);

  DBTables tables_;
  std::shared_ptr<platform::sql::Connection> db_;
  // The search indexes, shared with the connection's damage handler, which
  // drops them when it puts an empty file in place.
  struct SharedIndexes {
    std::mutex mutex;  // guards the rest
    StopTableIndexes current;
    // Moves on with every change of `current` after the open: the reading
    // at open keeps what it read only when nothing changed meanwhile.
    uint64_t changes = 0;
    bool ready = false;        // the reading at open is over, or newer indexes came
    bool readingOver = false;  // the reading at open is over
    std::condition_variable readyChanged;
  };
  std::shared_ptr<SharedIndexes> indexes_ = std::make_shared<SharedIndexes>();
  std::shared_ptr<std::atomic<bool>> stopReading_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace data
