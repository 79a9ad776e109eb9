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

// The tables that belong to one city and go when the rider changes city.
const std::vector<std::string> kCityTables = {"line_info",        "ZD_XX",         "ZD_Ver",
                                              "station_his_info", "line_his_info", "transfer_his2",
                                              "transfer2_his",    "bus_time",      "bus_info"};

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

void CityManager::clearCityTables() { dbHelper_->clearTables(kCityTables); }

int64_t CityManager::getServerVersion() { return DBHandler().getVersion(ConstData::queryUrl() + "!getVersion.shtml"); }

int64_t CityManager::getLocalVersion() {
  // A failed read (a table gone) counts as no version, like an empty table.
  return platform::sql::attempt(
             "getLocalVersion",
             [&]() -> std::optional<int64_t> {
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
             })
      .value_or(-1);
}

bool CityManager::storeStopTable(std::string&& reply, int64_t dbVer) {
  // The stops are stored as the reply is read; the version goes with them.
  return dbHelper_->replaceStopTable(
      [&](StopTableWriter& writer) { return DBHandler::readResult(std::move(reply), writer, &writer.indexer()); },
      [&] {
        dbHelper_->getDB()->exec("Delete FROM ZD_Ver");
        insVersor(dbVer);
      });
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
