#include "data/CityManager.h"

#include <algorithm>

#include "data/ConstData.h"
#include "data/server/JsonReply.h"
#include "data/store/DBTables.h"
#include "data/store/StopTableWriter.h"
#include "platform/core/Config.h"
#include "platform/core/Console.h"
#include "platform/sql/Attempt.h"
#include "platform/sql/Statement.h"
#include "platform/sql/Transaction.h"

namespace data {
using platform::Console;
using platform::sql::Transaction;

namespace {
std::mutex g_instanceMutex;
std::shared_ptr<CityManager> g_cityMan;

// Where the stop table waits while its replacement is stored.
constexpr const char* kReplacedStopTable = "ZD_XX_replaced";

// Sets one of SQLite's connection settings (a pragma with an integer value)
// for a scope, and back to what it was. The caller holds the connection's
// lock for the scope, so no other thread's statement runs with it.
class ConnectionSetting {
 public:
  ConnectionSetting(platform::sql::Connection& db, std::string name, int64_t value)
      : db_(db), name_(std::move(name)) {
    auto st = db_.prepare("PRAGMA " + name_);
    previous_ = st.step() ? st.int64(0) : 0;
    db_.exec("PRAGMA " + name_ + " = " + std::to_string(value));
  }
  ~ConnectionSetting() {
    try {
      db_.exec("PRAGMA " + name_ + " = " + std::to_string(previous_));
    } catch (const std::exception& e) {
      Console::print(name_ + " not restored: " + e.what());
    }
  }
  ConnectionSetting(const ConnectionSetting&) = delete;
  ConnectionSetting& operator=(const ConnectionSetting&) = delete;

 private:
  platform::sql::Connection& db_;
  std::string name_;
  int64_t previous_ = 0;
};

// The tables that belong to one city and go when the rider changes city.
constexpr const char* kCityTables[] = {"line_info",     "ZD_XX",        "ZD_Ver",   "station_his_info",
                                       "line_his_info", "transfer_his2", "transfer2_his", "bus_time",
                                       "bus_info"};

bool hasHomeCity(const std::vector<SwitchCity>& list) {
  const int64_t home = DBHelper::homeCityCode();
  return std::any_of(list.begin(), list.end(), [&](const SwitchCity& c) { return c.cityCode == home; });
}

SwitchCity readCity(const platform::sql::Statement& st) {
  SwitchCity c;
  c.cityCode = st.int64(0);
  c.cityName = st.text(1);
  c.serverPort = st.text(2);
  c.centerX = st.text(3);
  c.centerY = st.text(4);
  c.ip = st.text(5);
  c.goServerPort = st.text(6);
  return c;
}
}  // namespace

// The instance lock is never held while the store is used: making the
// manager reads the store, and a caller may well hold the connection's lock
// (a statement it is stepping) when it asks for the instance. So the manager
// is made, and an old one dropped, outside the lock; of two made at once,
// the first one stored is the instance.
std::shared_ptr<CityManager> CityManager::getInstance() {
  {
    std::lock_guard lock(g_instanceMutex);
    if (g_cityMan) return g_cityMan;
  }
  std::shared_ptr<CityManager> made(new CityManager());
  std::lock_guard lock(g_instanceMutex);
  if (!g_cityMan) g_cityMan = std::move(made);
  return g_cityMan;
}

void CityManager::resetInstance() {
  std::shared_ptr<CityManager> old;
  {
    std::lock_guard lock(g_instanceMutex);
    old.swap(g_cityMan);
  }
}

CityManager::CityManager() : dbHelper_(std::make_shared<DBHelper>()) {
  const int64_t code = preMan_.getCity();
  if (code != 0) {
    selectRegion_ = dbHelper_->getCityByCode(code);
    bSelected_ = true;
  }
}

std::string CityManager::directoryUrl(const char* key, const char* host) {
  auto& config = platform::Config::instance();
  const std::string url = config.get(key);
  return url.empty() ? std::string("http://") + host + ":9999/sendData" : url;
}

void CityManager::loadCityList() {
  auto list = dbHandler_.getCityList(directoryUrl(kDirectoryUrl1Key, "127.0.0.1"));
  // A reply without the home city would leave the directory empty: ask the
  // second endpoint, and keep what is stored when neither has it.
  if (!hasHomeCity(list)) list = dbHandler_.getCityList(directoryUrl(kDirectoryUrl2Key, "127.0.0.2"));
  if (!hasHomeCity(list)) return;
  dbHelper_->resetCityList(list);
}

std::optional<std::string> CityManager::getSelectedCity() const {
  std::lock_guard lock(mutex_);
  return selectRegion_.cityName;
}

int64_t CityManager::getSelectedCityCode() const {
  std::lock_guard lock(mutex_);
  return selectRegion_.cityCode;
}

City CityManager::currentRegion() const {
  std::lock_guard lock(mutex_);
  return currentRegion_;
}

City CityManager::selectRegion() const {
  std::lock_guard lock(mutex_);
  return selectRegion_;
}

void CityManager::setSelectedCity(const SwitchCity& city) {
  {
    std::lock_guard lock(mutex_);
    selectRegion_ = City{city.cityCode, std::nullopt, city.cityName};
  }
  preMan_.setCity(city.cityCode);
  bSelected_ = true;
}

void CityManager::setCurrentSwitchCity(const SwitchCity& city) {
  std::lock_guard lock(mutex_);
  bLocated_ = true;
  currentRegion_.cityCode = city.cityCode;
  currentRegion_.cityName = city.cityName;
}

std::vector<SwitchCity> CityManager::queryCities(const char* operation, const std::string& where,
                                                const std::function<void(platform::sql::Statement&)>& bind) {
  return platform::sql::attempt(operation, [&] {
    std::vector<SwitchCity> out;
    auto st = dbHelper_->getDB()->prepare("SELECT * FROM phone_switch_city" + where);
    bind(st);
    while (st.step()) out.push_back(readCity(st));
    return out;
  });
}

std::vector<SwitchCity> CityManager::getSwitchCityList() {
  return queryCities("getSwitchCityList", "", [](auto&) {});
}

std::vector<SwitchCity> CityManager::querySwitchCityByCode(int64_t code) {
  return queryCities("querySwitchCityByCode", " WHERE cityCode = ?", [&](auto& st) { st.bind(1, code); });
}

std::vector<SwitchCity> CityManager::querySwitchCityByName(const std::string& name) {
  return queryCities("querySwitchCityByName", " WHERE cityName = ?", [&](auto& st) { st.bind(1, name); });
}

bool CityManager::updateCityServer(bool changed) {
  std::lock_guard update(updateMutex_);
  bUpdate_ = true;
  if (changed) clearCityTables();

  const int64_t dbVer = getServerVersion();
  if (!changed) {
    const int64_t local = getLocalVersion();
    if (dbVer == local && dbVer != 0) return true;
  }
  // The whole reply arrives before the database is taken: the screens'
  // queries wait only while the stops are stored, not while they download.
  auto reply = dbHandler_.getResultReply(ConstData::queryUrl() + "!getZDXX.shtml");
  if (!reply || !storeStopTable(std::move(*reply), dbVer)) {
    bUpdate_ = false;
    return false;
  }
  bUpdate_ = true;
  return true;
}

void CityManager::clearCityTables() {
  const bool cleared = platform::sql::attemptRun("clearCityTables", [&] {
    auto db = dbHelper_->getDB();
    Transaction tx(*db);
    DBHelper::stopTableChanging();
    for (const char* table : kCityTables) db->exec(std::string("Delete FROM ") + table);
    tx.commit();
  });
  if (!cleared) return;
  dbHelper_->setSearchIndexes(
      {StopNameIndex::Builder().finish(), LineSearchIndex::Builder().finish(), LineStopIndex::Builder().finish()});
  dbHelper_->stopTableChanged();
}

int64_t CityManager::getServerVersion() {
  return DBHandler().getVersion(ConstData::queryUrl() + "!getVersion.shtml");
}

int64_t CityManager::getLocalVersion() {
  // A failed read (a table gone) counts as no version, like an empty table.
  return platform::sql::attempt("getLocalVersion", [&]() -> std::optional<int64_t> {
    auto db = dbHelper_->getDB();
    auto lock = db->lock();
    // The version stands for the stop table and the line table derived from
    // it: when either is gone or empty (a damaged file replaced, rows deleted
    // by hand) it no longer describes what is stored, and the table is
    // fetched anew.
    {
      auto present = db->prepare("SELECT EXISTS (SELECT 1 FROM ZD_XX) AND EXISTS (SELECT 1 FROM line_info)");
      if (!present.step() || present.int64(0) == 0) return -1;
    }
    auto st = db->prepare("SELECT * FROM ZD_Ver");
    if (!st.step()) return -1;
    // A stored text that is no integer counts as no version: the table is fetched anew.
    return JsonReply::decimalInteger(st.text(0)).value_or(-1);
  }).value_or(-1);
}

bool CityManager::storeStopTable(std::string&& reply, int64_t dbVer) {
  DBHelper::SearchIndexes indexes;
  bool committed = false;
  {
    auto db = dbHelper_->getDB();
    auto lock = db->lock();
    // The stop table is public data: the pages it frees need not be wiped,
    // which would write the whole old table twice more (journal and zeros).
    // Every other table keeps the connection's secure deletion.
    const ConnectionSetting publicData(*db, "secure_delete", 0);
    // Renaming the old table away must not repoint views or triggers of
    // other tables that name the stop table: they belong to the new one.
    const ConnectionSetting plainRename(*db, "legacy_alter_table", 1);
    platform::sql::attemptRun("updateCityServer", [&] {
      // One transaction for the whole replacement: a reply that turns out not
      // to be JSON, a reply without a usable stop, a failure or a kill in the
      // middle leave the old stop table, line table and version in place.
      Transaction tx(*db);
      DBHelper::stopTableChanging();
      db->exec("Delete FROM line_info");
      db->exec("Delete FROM ZD_Ver");
      // The old stop table is set aside, with its indexes, and dropped only
      // once the new one is stored: the new rows then go to pages that hold
      // no data of this transaction, which the rollback journal need not
      // copy first. The new table has the table's own creation text.
      const std::string stopTable = creationText(tableLayouts().front());
      db->exec("DROP TABLE IF EXISTS " + std::string(kReplacedStopTable));
      db->exec(stopTable);  // in case it went missing
      db->exec("ALTER TABLE ZD_XX RENAME TO " + std::string(kReplacedStopTable));
      db->exec(stopTable);
      // The stops are stored as the reply is read; the line rows and the
      // stop names are gathered on the way, so the table is never read back.
      StopTableWriter writer(*db);
      if (!DBHandler::readResult(std::move(reply), writer)) return;
      if (writer.incomplete() > 0) {
        // A stop without its line or direction cannot be stored or placed.
        Console::print("getZdData: " + std::to_string(writer.incomplete()) + " stops without line or direction skipped");
      }
      if (writer.stored() == 0) return;
      db->exec("DROP TABLE " + std::string(kReplacedStopTable));
      // Any lookup index of the new table is built once after the bulk
      // insert, far cheaper than keeping it up to date row by row.
      for (const auto& text : lookupIndexTexts()) db->exec(text);
      indexes.lines = writer.lines().write(*db);
      insVersor(dbVer);
      indexes.names = writer.names();
      indexes.lineStops = writer.lineStops();
      tx.commit();
      committed = true;
    });
  }
  // The indexes describe the new rows only once these are stored for good.
  if (!committed) return false;
  dbHelper_->setSearchIndexes(std::move(indexes));
  dbHelper_->stopTableChanged();
  return true;
}

void CityManager::insVersor(int64_t dbVer) {
  auto st = dbHelper_->getDB()->prepare("INSERT INTO ZD_Ver (ver) values (?)");
  st.bind(1, std::to_string(dbVer));
  st.step();
}

void CityManager::loadInterface(bool changed) {
  auto list = dbHandler_.getInterface(ConstData::queryServerBase() + kMenuPath, preMan_.getAdVer());
  if (changed) {
    ConstData::setAdChanged(true);
    dbHelper_->saveInterfaceData(list);
  } else if (list) {
    dbHelper_->saveInterfaceData(list);
  }
}

void CityManager::getPageAdvert() {
  for (auto& advert : dbHelper_->readAdvertData()) {
    if (advert->page) ConstData::putAdvert(*advert->page, advert);
  }
}

}  // namespace data
