#include "data/store/DBHelper.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <system_error>

#include "data/ConstData.h"
#include "data/store/HistoryRescue.h"
#include "data/store/StopTableWriter.h"
#include "platform/core/AppFolders.h"
#include "platform/core/Config.h"
#include "platform/core/Console.h"
#include "platform/core/Thread.h"
#include "platform/core/Utf8.h"
#include "platform/sql/Attempt.h"
#include "platform/sql/ConnectionSetting.h"
#include "platform/sql/Statement.h"
#include "platform/sql/Transaction.h"

namespace data {
namespace fs = std::filesystem;
using platform::Console;
using platform::sql::Connection;
using platform::sql::Transaction;

namespace {

void registerDefaults() {
  static std::once_flag once;
  std::call_once(once, [] {
    platform::Config::instance().setDefault(DBHelper::kHomeCityCodeKey, std::to_string(DBHelper::kDefaultHomeCityCode));
  });
}

// The whole schema on `db`: the twelve tables and the lookup indexes.
void createSchema(Connection& db) {
  Transaction tx(db);
  for (const auto& layout : tableLayouts()) db.exec(creationText(layout));
  for (const auto& text : lookupIndexTexts()) db.exec(text);
  tx.commit();
}

// A damaged file (found at open or by any statement later) is never
// repaired in place or deleted: it is moved aside for whoever wants to look
// at it, and a new, empty database takes its place. Its version table is
// empty then, so the next update fetches the whole stop table again. What
// the rider kept (the histories) is copied over from the damaged file as
// far as it still reads.
void replaceDamagedFile(Connection& db) {
  const std::string path = db.path().string();
  const auto aside = db.replaceFile();
  if (aside && !db.isInMemory()) {
    Console::print("database damaged, moved aside to " + aside->string());
  } else {
    Console::print("database damaged, keeping data in memory: " + path);
  }
  platform::sql::attemptRun("createTables", [&] { createSchema(db); });
  if (aside) HistoryRescue::keep(db, *aside);
}

// Where the stop table waits while its replacement is stored.
constexpr const char* kReplacedStopTable = "ZD_XX_replaced";

}  // namespace

DBHelper::DBHelper() : db_(openDatabase()) {
  createTables();
  // A file found damaged later is replaced by an empty one: the searches
  // then ask the database until the next update stores a city again.
  std::weak_ptr<SharedIndexes> indexes = indexes_;
  db_->setDamageHandler([indexes](Connection& db) {
    replaceDamagedFile(db);
    if (auto i = indexes.lock()) {
      std::lock_guard lock(i->mutex);
      i->current = StopTableIndexes{};
      ++i->changes;
      i->ready = true;
      i->readyChanged.notify_all();
    }
  });
  // A work thread of the app's (the end of the process waits for those),
  // holding what it reads and fills, not the store.
  try {
    platform::Thread::detachNew("readSearchIndexes:", [db = db_, indexes = indexes_, stop = stopReading_] {
      readSearchIndexes(*db, *indexes, *stop);
    });
  } catch (const std::system_error&) {
    readSearchIndexes(*db_, *indexes_, *stopReading_);  // no thread to be had: read them here
  }
}

DBHelper::~DBHelper() {
  // Asked to stop at the next rows, and waited for: nothing reads the file
  // of a store that is gone.
  *stopReading_ = true;
  std::unique_lock lock(indexes_->mutex);
  indexes_->readyChanged.wait(lock, [&] { return indexes_->readingOver; });
}

int64_t DBHelper::homeCityCode() {
  registerDefaults();
  return platform::Config::instance().getInteger(kHomeCityCodeKey, kDefaultHomeCityCode);
}

std::string DBHelper::getDBPath() {
  auto docs = platform::AppFolders::documents();
  const fs::path folder = docs ? *docs : platform::AppFolders::home() / "Documents";
  return (folder / kFileName).string();
}

std::shared_ptr<Connection> DBHelper::openDatabase() {
  auto docs = platform::AppFolders::documents();
  if (!docs) {
    Console::print("database folder unavailable, keeping data in memory: " + getDBPath());
    return Connection::openInMemory();
  }
  const fs::path path = *docs / kFileName;
  try {
    auto db = Connection::open(path);
    db->setDamageHandler(replaceDamagedFile);
    if (db->isReadOnly()) Console::print("database is read-only: " + path.string());
    // A few damaged pages inside a file whose header is sound open without
    // a word; SQLite's own check finds them before the app trusts the file.
    // (The handler replaces the file as the check lets go of the connection.)
    db->quickCheck();
    return db;
  } catch (const std::exception& e) {
    std::error_code ec;
    if (platform::sql::isDamagedFile(e) && fs::is_regular_file(path, ec)) {
      if (auto aside = Connection::moveAside(path)) {
        try {
          auto db = Connection::open(path);
          db->setDamageHandler(replaceDamagedFile);
          Console::print("database damaged, moved aside to " + aside->string());
          platform::sql::attemptRun("createTables", [&] { createSchema(*db); });
          HistoryRescue::keep(*db, *aside);
          return db;
        } catch (const std::exception&) {
          // falls through to the in-memory database below
        }
      }
    }
    Console::print("database open failed, keeping data in memory: " + path.string() + ": " + e.what());
    return Connection::openInMemory();
  }
}

void DBHelper::createTables() {
  platform::sql::attemptRun("createTables", [&] { createSchema(*db_); });
}

void DBHelper::readSearchIndexes(Connection& db, SharedIndexes& shared, const std::atomic<bool>& stop) {
  uint64_t changes = 0;
  {
    std::lock_guard lock(shared.mutex);
    changes = shared.changes;
  }
  // Whether the tables are still those the reading began on (checked under
  // the connection's lock: every change of them swaps the indexes under it).
  auto unchanged = [&] {
    std::lock_guard lock(shared.mutex);
    return shared.changes == changes && !stop;
  };
  StopTableIndexes indexes;
  bool current = true;
  platform::sql::attemptRun("rebuildSearchIndexes", [&] {
    using Type = platform::sql::Statement::Type;
    // The stop names in table order, as the station search's query on the
    // stop table meets them, the rows of each line direction and the trip
    // planner's rows; read without any index, which would list the rows in
    // another order, a few thousand rows at a time. The connection is the
    // launch's too: a slice ends early when another thread asks for the
    // connection, which then waits for a few rows, not for the whole slice.
    constexpr int64_t kRowsAtATime = 4096, kRowsBetweenLooks = 64;
    StopNameIndex::Builder nameBuilder;
    LineStopIndex::Builder stopBuilder;
    StopIndex::Builder tripBuilder;
    std::string lineNameText;
    for (int64_t after = INT64_MIN, read = kRowsAtATime; read == kRowsAtATime;) {
      auto lock = db.lock();
      if (!(current = unchanged())) return;
      auto st = db.prepare(
          "SELECT rowid, zdname, line, sxx, zd, lineName FROM ZD_XX NOT INDEXED WHERE rowid > ? ORDER BY rowid LIMIT "
          "?");
      st.bind(1, after).bind(2, kRowsAtATime);
      bool gaveWay = false;
      for (read = 0; !gaveWay && st.step(); ++read) {
        gaveWay = (read + 1) % kRowsBetweenLooks == 0 && db.threadsWaiting() > 0;
        const auto rowid = after = st.int64(0);
        const auto line = st.type(2), sxx = st.type(3);
        // A line code or direction that is no integer matches no line asked
        // for, unless the table's own comparison says otherwise: the database
        // is asked then.
        if (line == Type::Integer && sxx == Type::Integer) {
          stopBuilder.add(st.int64(2), st.int64(3), rowid);
        } else if (line != Type::Null && sxx != Type::Null) {
          stopBuilder.addUnknown();
        }
        const auto type = st.type(1);
        if (type == Type::Null) continue;  // neither LIKE nor = finds NULL
        if (type != Type::Text) {
          nameBuilder.addUnmatchable();
          continue;
        }
        // A name that is no UTF-8 is left to LIKE, but the trip planner still
        // finds its rows by their bytes.
        const std::string bytes = st.blob(1);
        const uint32_t name =
            platform::Utf8::isValid(bytes) ? nameBuilder.add(bytes, rowid) : nameBuilder.addUnmatchable(bytes, rowid);
        // Only rows with an integer line, order and direction and a text or
        // NULL line name meet the conditions of the transfer search's SQL.
        const auto lineName = st.type(5);
        if (line == Type::Integer && sxx == Type::Integer && st.type(4) == Type::Integer &&
            (lineName == Type::Text || lineName == Type::Null)) {
          if (lineName == Type::Text) lineNameText = st.blob(5);
          tripBuilder.add(st.int64(2), st.int64(4), st.int64(3),
                          lineName == Type::Text ? std::optional<std::string_view>(lineNameText) : std::nullopt, name);
        }
      }
      // A slice that gave way is no end of the table: the next one reads on after `after`.
      if (gaveWay) read = kRowsAtATime;
    }
    LineSearchIndex::Builder lineBuilder;
    {
      auto lock = db.lock();
      if (!(current = unchanged())) return;
      auto rows = db.prepare("SELECT * FROM line_info");
      while (rows.step()) {
        const auto type = rows.type(3);
        if (type != Type::Null && (type != Type::Text || !platform::Utf8::isValid(rows.blob(3))))
          lineBuilder.addUnmatchable();
        lineBuilder.add(LineSearchIndex::readRow(rows));
      }
    }
    indexes.names = nameBuilder.finish();
    indexes.lines = lineBuilder.finish();
    indexes.lineStops = stopBuilder.finish();
    indexes.stops = tripBuilder.finish(indexes.names);
  });
  // Without indexes (the tables could not be read) every query asks the
  // database; newer indexes put in place meanwhile stay.
  std::lock_guard lock(shared.mutex);
  if (current && shared.changes == changes) shared.current = std::move(indexes);
  shared.ready = true;
  shared.readingOver = true;
  shared.readyChanged.notify_all();
}

void DBHelper::setSearchIndexes(StopTableIndexes indexes) {
  std::lock_guard lock(indexes_->mutex);
  indexes_->current = std::move(indexes);
  ++indexes_->changes;
  // Newer than whatever the reading at open would give: nobody waits for it.
  indexes_->ready = true;
  indexes_->readyChanged.notify_all();
}

StopTableIndexes DBHelper::readyIndexes() const {
  std::unique_lock lock(indexes_->mutex);
  // A thread that holds the connection would wait for ever for the reading,
  // which needs it: it takes what is there (none yet: the database answers).
  if (!db_->heldByThisThread()) indexes_->readyChanged.wait(lock, [&] { return indexes_->ready; });
  return indexes_->current;
}

StopTableIndexes DBHelper::searchIndexes() const { return readyIndexes(); }

std::shared_ptr<const StopNameIndex> DBHelper::stopNames() const { return readyIndexes().names; }

std::shared_ptr<const LineSearchIndex> DBHelper::lineIndex() const { return readyIndexes().lines; }

std::shared_ptr<const LineStopIndex> DBHelper::lineStops() const { return readyIndexes().lineStops; }

std::shared_ptr<const StopIndex> DBHelper::stopIndex() const { return readyIndexes().stops; }

bool DBHelper::replaceStopTable(const std::function<bool(StopTableWriter&)>& fill, const std::function<void()>& also) {
  auto lock = db_->lock();
  StopTableIndexes indexes;
  const bool committed =
      platform::sql::attemptRun("updateCityServer",
                                [&] {
                                  // The stop table is public data: the pages it frees need not be wiped,
                                  // which would write the whole old table twice more (journal and zeros).
                                  // Every other table keeps the connection's secure deletion.
                                  const platform::sql::ConnectionSetting publicData(*db_, "secure_delete", 0);
                                  // Renaming the old table away must not repoint views or triggers of
                                  // other tables that name the stop table: they belong to the new one.
                                  const platform::sql::ConnectionSetting plainRename(*db_, "legacy_alter_table", 1);
                                  Transaction tx(*db_);
                                  db_->exec("Delete FROM line_info");
                                  // The old stop table is set aside, with its indexes, and dropped only
                                  // once the new one is stored: the new rows then go to pages that hold
                                  // no data of this transaction, which the rollback journal need not
                                  // copy first. The new table has the table's own creation text.
                                  const std::string stopTable = creationText(tableLayouts().front());
                                  db_->exec("DROP TABLE IF EXISTS " + std::string(kReplacedStopTable));
                                  db_->exec(stopTable);  // in case it went missing
                                  db_->exec("ALTER TABLE ZD_XX RENAME TO " + std::string(kReplacedStopTable));
                                  db_->exec(stopTable);
                                  // The stops are stored as they come; the line rows and every index are
                                  // gathered on the way, so the table is never read back.
                                  StopTableWriter writer(*db_);
                                  if (!fill(writer)) return;
                                  if (writer.incomplete() > 0) {
                                    // A stop without its line or direction cannot be stored or placed.
                                    Console::print("getZdData: " + std::to_string(writer.incomplete()) +
                                                   " stops without line or direction skipped");
                                  }
                                  if (writer.stored() == 0) return;
                                  db_->exec("DROP TABLE " + std::string(kReplacedStopTable));
                                  // Any lookup index of the new table is built once after the bulk
                                  // insert, far cheaper than keeping it up to date row by row.
                                  for (const auto& text : lookupIndexTexts()) db_->exec(text);
                                  indexes = writer.finish();
                                  also();
                                  tx.commit();
                                }) &&
      indexes.stops;
  // The indexes describe the new rows only once these are stored for good;
  // swapped while the lock is held, so that no reader sees the new rows
  // with the old indexes.
  if (committed) setSearchIndexes(std::move(indexes));
  return committed;
}

bool DBHelper::clearTables(const std::vector<std::string>& tables) {
  auto lock = db_->lock();
  const bool cleared = platform::sql::attemptRun("clearCityTables", [&] {
    Transaction tx(*db_);
    for (const auto& table : tables) db_->exec("Delete FROM " + table);
    tx.commit();
  });
  if (cleared) setSearchIndexes(StopTableIndexes::empty());
  return cleared;
}

void DBHelper::resetCityList(const std::vector<SwitchCity>& list) {
  platform::sql::attemptRun("resetCityList", [&] {
    Transaction tx(*db_);
    db_->exec("DELETE FROM phone_switch_city");
    insertCities(list);
    tx.commit();
  });
}

void DBHelper::insertCityList(const std::vector<SwitchCity>& list) {
  platform::sql::attemptRun("insertCityList", [&] {
    auto lock = db_->lock();
    if (db_->inTransaction()) {  // our own thread's: we hold the lock
      insertCities(list);
      return;
    }
    Transaction tx(*db_);
    insertCities(list);
    tx.commit();
  });
}

void DBHelper::insertCities(const std::vector<SwitchCity>& list) {
  const int64_t home = homeCityCode();
  bool stored = false;
  for (const auto& sc : list) {
    if (sc.cityCode != home) continue;
    // The directory names one city once; a repeat would break the key and
    // with it the whole new directory, so the first entry wins.
    if (stored) continue;
    Console::print("sc.cityName = " + sc.cityName.value_or(""));
    auto st = db_->prepare(
        "INSERT INTO phone_switch_city(cityCode,cityName,serverPort, centerX,centerY,ip,goServerPort) "
        "values (?, ?, ?, ?, ?, ?, ?)");
    st.bind(1, sc.cityCode)
        .bind(2, sc.cityName)
        .bind(3, sc.serverPort)
        .bind(4, sc.centerX)
        .bind(5, sc.centerY)
        .bind(6, sc.ip)
        .bind(7, sc.goServerPort);
    st.step();
    stored = true;
  }
}

City DBHelper::getCityByCode(int64_t code) {
  City city;
  city.cityCode = code;
  city.cityName = platform::sql::attempt("getCityByCode", [&]() -> std::optional<std::string> {
    auto st = db_->prepare("SELECT * FROM phone_switch_city WHERE cityCode = ?");
    st.bind(1, code);
    if (!st.step()) return std::nullopt;
    return st.text(1);
  });
  return city;
}

bool DBHelper::saveInterfaceData(const std::optional<std::vector<std::shared_ptr<InterfaceBean>>>& list, bool) {
  const ConstData::AdMap adverts = ConstData::adMap();
  const DBTables& t = tables_;
  return platform::sql::attemptRun("saveInterfaceData", [&] {
    // One transaction: a reader sees the old menu or the new one, and a
    // failure part-way leaves the old one.
    Transaction tx(*db_);
    t.interface.deleteAll(*db_);
    if (list) {
      for (const auto& e : *list) {
        if (!e) continue;
        // Entries missing a label or address are kept with empty texts.
        t.interface.insert(*db_,
                           {t.interface_icon << e->icon.value_or(""), t.interface_iconType << e->iconType.value_or(""),
                            t.interface_title << e->title.value_or(""), t.interface_webURL << e->webURL.value_or(""),
                            t.interface_drawable << e->drawable, t.interface_path << e->path});
      }
    }
    t.advert.deleteAll(*db_);
    for (const auto& [page, ad] : adverts) {
      if (!ad) continue;
      std::optional<platform::sql::Blob> images;
      if (auto bytes = ad->getListData()) images = platform::sql::Blob{std::move(*bytes)};
      t.advert.insert(*db_, {t.advert_page << ad->page.value_or(page), t.advert_showType << ad->showType.value_or(""),
                             t.advert_delay << ad->delay, t.advert_interfaces << std::move(images)});
    }
    tx.commit();
  });
}

std::vector<std::shared_ptr<InterfaceBean>> DBHelper::readInterfaceData() {
  const DBTables& t = tables_;
  return platform::sql::attempt("readInterfaceData", [&] {
    std::vector<std::shared_ptr<InterfaceBean>> out;
    for (const auto& row : t.interface.selectAll(*db_)) {
      auto b = std::make_shared<InterfaceBean>();
      b->icon = t.interface_icon(row);
      b->iconType = t.interface_iconType(row);
      b->title = t.interface_title(row);
      b->webURL = t.interface_webURL(row);
      b->path = t.interface_path(row);
      out.push_back(std::move(b));
    }
    return out;
  });
}

std::vector<std::shared_ptr<AdvertBean>> DBHelper::readAdvertData() {
  const DBTables& t = tables_;
  return platform::sql::attempt("readAdvertData", [&] {
    std::vector<std::shared_ptr<AdvertBean>> out;
    for (const auto& row : t.advert.selectAll(*db_)) {
      auto a = std::make_shared<AdvertBean>();
      a->page = t.advert_page(row);
      a->showType = t.advert_showType(row);
      a->delay = t.advert_delay(row);
      if (auto images = t.advert_interfaces(row)) {
        a->setListData(images->bytes);
        if (!a->iList) Console::print("readAdvertData: images of advert " + *a->page + " unreadable");
      }
      out.push_back(std::move(a));
    }
    return out;
  });
}

}  // namespace data
