#include "data/store/DBHelper.h"

#include <atomic>
#include <mutex>

#include "data/ConstData.h"
#include "data/store/HistoryRescue.h"
#include "platform/core/AppFolders.h"
#include "platform/core/Config.h"
#include "platform/core/Console.h"
#include "platform/core/Utf8.h"
#include "platform/sql/Attempt.h"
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

std::atomic<uint64_t> g_stopTableGeneration{0};
std::mutex g_listenersMutex;
std::vector<std::function<void(DBHelper&)>> g_stopTableListeners;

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
  ++g_stopTableGeneration;  // another table now
}

}  // namespace

uint64_t DBHelper::stopTableGeneration() { return g_stopTableGeneration.load(); }

void DBHelper::stopTableChanging() { ++g_stopTableGeneration; }

void DBHelper::addStopTableListener(std::function<void(DBHelper&)> listener) {
  std::lock_guard lock(g_listenersMutex);
  g_stopTableListeners.push_back(std::move(listener));
}

void DBHelper::stopTableChanged() {
  ++g_stopTableGeneration;
  std::vector<std::function<void(DBHelper&)>> listeners;
  {
    std::lock_guard lock(g_listenersMutex);
    listeners = g_stopTableListeners;
  }
  for (auto& listener : listeners) listener(*this);
}

DBHelper::DBHelper() : db_(openDatabase()) {
  createTables();
  rebuildSearchIndexes();
  // A file found damaged later is replaced by an empty one: the searches
  // then ask the database until the next update stores a city again.
  std::weak_ptr<SharedIndexes> indexes = indexes_;
  db_->setDamageHandler([indexes](Connection& db) {
    replaceDamagedFile(db);
    if (auto i = indexes.lock()) {
      std::lock_guard lock(i->mutex);
      i->current = SearchIndexes{};
    }
  });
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

void DBHelper::rebuildSearchIndexes() {
  SearchIndexes indexes;
  platform::sql::attemptRun("rebuildSearchIndexes", [&] {
    using Type = platform::sql::Statement::Type;
    auto lock = db_->lock();
    // Read anew because the table may be another one (a database opened).
    ++g_stopTableGeneration;
    // The stop names in table order, as the station search's query on the
    // stop table meets them, and the rows of each line direction; read
    // without any index, which would list the rows in another order.
    StopNameIndex::Builder nameBuilder;
    LineStopIndex::Builder stopBuilder;
    auto st = db_->prepare("SELECT rowid, zdname, line, sxx FROM ZD_XX NOT INDEXED");
    while (st.step()) {
      const auto rowid = st.int64(0);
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
      const std::string bytes = st.blob(1);
      if (type != Type::Text || !platform::Utf8::isValid(bytes)) {
        nameBuilder.addUnmatchable();
        continue;
      }
      nameBuilder.add(bytes, rowid);
    }
    LineSearchIndex::Builder lineBuilder;
    auto rows = db_->prepare("SELECT * FROM line_info");
    while (rows.step()) {
      const auto type = rows.type(3);
      if (type != Type::Null && (type != Type::Text || !platform::Utf8::isValid(rows.blob(3))))
        lineBuilder.addUnmatchable();
      lineBuilder.add(LineSearchIndex::readRow(rows));
    }
    indexes.names = nameBuilder.finish();
    indexes.lines = lineBuilder.finish();
    indexes.lineStops = stopBuilder.finish();
  });
  // Without indexes (the tables could not be read) every query asks the database.
  setSearchIndexes(std::move(indexes));
}

void DBHelper::setSearchIndexes(SearchIndexes indexes) {
  std::lock_guard lock(indexes_->mutex);
  indexes_->current = std::move(indexes);
}

std::shared_ptr<const StopNameIndex> DBHelper::stopNames() const {
  std::lock_guard lock(indexes_->mutex);
  return indexes_->current.names;
}

std::shared_ptr<const LineSearchIndex> DBHelper::lineIndex() const {
  std::lock_guard lock(indexes_->mutex);
  return indexes_->current.lines;
}

std::shared_ptr<const LineStopIndex> DBHelper::lineStops() const {
  std::lock_guard lock(indexes_->mutex);
  return indexes_->current.lineStops;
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
        t.interface.insert(*db_, {t.interface_icon << e->icon.value_or(""),
                                  t.interface_iconType << e->iconType.value_or(""),
                                  t.interface_title << e->title.value_or(""),
                                  t.interface_webURL << e->webURL.value_or(""),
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
