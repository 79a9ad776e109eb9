#include "data/CityManager.h"

#include <algorithm>
#include <map>
#include <unordered_set>

#include "data/ConstData.h"
#include "data/server/JsonReply.h"
#include "data/store/DBTables.h"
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

std::shared_ptr<CityManager> CityManager::getInstance() {
  std::lock_guard lock(g_instanceMutex);
  if (!g_cityMan) g_cityMan.reset(new CityManager());
  return g_cityMan;
}

void CityManager::resetInstance() {
  std::lock_guard lock(g_instanceMutex);
  g_cityMan.reset();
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
  std::vector<ZDXX> staList;
  if (!getZdData(staList)) {
    bUpdate_ = false;
    return false;
  }
  if (!storeStopTable(staList, dbVer)) {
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
    for (const char* table : kCityTables) db->exec(std::string("Delete FROM ") + table);
    dbHelper_->refreshStopNames();
    tx.commit();
  });
  if (cleared) dbHelper_->stopTableChanged();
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

bool CityManager::getZdData(std::vector<ZDXX>& staList) {
  staList = dbHandler_.getResult(ConstData::queryUrl() + "!getZDXX.shtml");
  // A stop without its line, order, name or direction cannot be stored or placed.
  const auto incomplete = [](const ZDXX& z) { return !z.xl || !z.zd || !z.zdname || !z.sxx || !z.jd || !z.wd; };
  const auto bad = std::count_if(staList.begin(), staList.end(), incomplete);
  if (bad > 0) {
    Console::print("getZdData: " + std::to_string(bad) + " stops without line or direction skipped");
    staList.erase(std::remove_if(staList.begin(), staList.end(), incomplete), staList.end());
  }
  return !staList.empty();
}

bool CityManager::storeStopTable(const std::vector<ZDXX>& staList, int64_t dbVer) {
  const bool stored = platform::sql::attemptRun("updateCityServer", [&] {
    auto db = dbHelper_->getDB();
    // One transaction for the whole replacement: a failure or a kill in the
    // middle leaves the old stop table, line table and version in place.
    Transaction tx(*db);
    db->exec("Delete FROM line_info");
    db->exec("Delete FROM ZD_XX");
    db->exec("Delete FROM ZD_Ver");
    // Building the stop table's lookup indexes once after the bulk insert is
    // far cheaper than keeping them up to date row by row.
    db->exec("DROP INDEX IF EXISTS ZD_XX_line_sxx_zd");
    db->exec("DROP INDEX IF EXISTS ZD_XX_zdname");
    insertZDXX(staList);
    for (const auto& text : lookupIndexTexts()) db->exec(text);
    insLineData(staList);
    insVersor(dbVer);
    dbHelper_->refreshStopNames();
    tx.commit();
  });
  if (stored) dbHelper_->stopTableChanged();
  return stored;
}

void CityManager::insertZDXX(const std::vector<ZDXX>& staList) {
  auto st = dbHelper_->getDB()->prepare(
      "INSERT INTO ZD_XX (line,lineName, zd,zdname,sxx, jd,wd) VALUES (?, ?, ?, ?, ?, ?, ?)");
  for (const auto& z : staList) {
    st.bind(1, z.xl).bind(2, z.xlName).bind(3, z.zd).bind(4, z.zdname).bind(5, z.sxx).bind(6, z.jd).bind(7, z.wd);
    st.step();
    st.reset();
  }
}

void CityManager::insLineData(const std::vector<ZDXX>& staList) {
  // The line table is derived from the rows just stored. They are in hand, so
  // they are grouped here rather than read back with one full scan of the stop
  // table per line and direction; lines keep the order in which the stop table
  // first names them, and each direction's stops are taken in travel order.
  std::vector<int64_t> lines;
  std::map<std::pair<int64_t, int64_t>, std::vector<const ZDXX*>> stops;
  {
    std::unordered_set<int64_t> seen;
    for (const auto& z : staList) {
      if (seen.insert(*z.xl).second) lines.push_back(*z.xl);
      stops[{*z.xl, *z.sxx}].push_back(&z);
    }
  }
  auto st = dbHelper_->getDB()->prepare(
      "INSERT INTO line_info (lineCode, sxx,lineName, beginStation, endStation) values ( ?, ?, ?, ?, ?)");
  for (int64_t line : lines) {
    for (int64_t sxx : {0, 1}) {
      auto it = stops.find({line, sxx});
      if (it == stops.end()) {
        Console::print("first line = " + std::to_string(line));
        continue;
      }
      auto rows = it->second;
      std::stable_sort(rows.begin(), rows.end(), [&](const ZDXX* a, const ZDXX* b) {
        return sxx == 0 ? *a->zd < *b->zd : *a->zd > *b->zd;
      });
      const std::string first = *rows.front()->zdname;
      std::string begin = first + ";";
      if (rows.size() > 1) {
        begin += *rows[1]->zdname;
      } else {
        Console::print("seconde line = " + std::to_string(line));
      }
      st.bind(1, line).bind(2, sxx).bind(3, rows.front()->xlName.value_or("")).bind(4, begin).bind(5, *rows.back()->zdname);
      st.step();
      st.reset();
    }
  }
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
