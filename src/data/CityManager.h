#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/PreferencesHelper.h"
#include "data/records/City.h"
#include "data/records/SwitchCity.h"
#include "data/server/DBHandler.h"
#include "data/store/DBHelper.h"
#include "platform/sql/Statement.h"

namespace data {

// The one shared manager of the bus data: the chosen and the current city,
// the city directory, the city's stop table (version check, download, the
// derived line table, the stored version) and the home-screen menu and
// adverts. It owns the one DBHelper through which every other manager reaches
// the database.
//
// One instance per process (`getInstance`), kept for the life of the process
// until its end drops it (ProgramEnd).
// Called from the main thread and from the city update threads: its fields
// sit behind a mutex and are handed out as copies, and the stop-table update
// holds its own lock for its whole length, so two updates never overlap (a
// second caller waits for the first).
class CityManager {
 public:
  // Configuration keys of the two city-directory endpoints.
  static constexpr const char* kDirectoryUrl1Key = "BUSRIDER_DIRECTORY_URL1";
  static constexpr const char* kDirectoryUrl2Key = "BUSRIDER_DIRECTORY_URL2";
  static constexpr const char* kMenuPath = "/VavaZerovi/docManage/DocManage!jsonModule.action";

  static std::shared_ptr<CityManager> getInstance();
  // Drops the instance so that the next getInstance makes a new one (tests,
  // the end of a program).
  static void resetInstance();

  // City directory: first endpoint, then the second when the first has no
  // home city; the stored directory changes only when one of them has it.
  void loadCityList();

  std::optional<std::string> getSelectedCity() const;
  int64_t getSelectedCityCode() const;
  void setSelectedCity(const SwitchCity& city);
  void setCurrentSwitchCity(const SwitchCity& city);
  City currentRegion() const;
  City selectRegion() const;
  bool bLocated() const { return bLocated_; }
  bool bSelected() const { return bSelected_; }
  bool bUpdate() const { return bUpdate_; }

  std::shared_ptr<DBHelper> getDBHelper() const { return dbHelper_; }
  PreferencesHelper& preMan() { return preMan_; }

  std::vector<SwitchCity> getSwitchCityList();
  std::vector<SwitchCity> querySwitchCityByCode(int64_t code);
  std::vector<SwitchCity> querySwitchCityByName(const std::string& name);

  // Brings the stop table up to date; `changed` first empties the city's
  // tables and skips the version comparison. True when the stored table
  // matches the server's version or a download was stored.
  bool updateCityServer(bool changed);
  // The server's stop-table version (0 when none came).
  int64_t getServerVersion();
  // The stored stop-table version; -1 when none is stored, and when the stop
  // table or the line table is missing or empty.
  int64_t getLocalVersion();

  // Fetches and stores the home-screen menu and adverts.
  void loadInterface(bool changed);
  // Files the stored adverts into ConstData's advert map.
  void getPageAdvert();

  CityManager(const CityManager&) = delete;
  CityManager& operator=(const CityManager&) = delete;

 private:
  CityManager();
  static std::string directoryUrl(const char* key, const char* host);
  // The directory rows of "SELECT * FROM phone_switch_city" + `where`.
  std::vector<SwitchCity> queryCities(const char* operation, const std::string& where,
                                      const std::function<void(platform::sql::Statement&)>& bind);
  // Replaces the stop table, the line table and the version in one
  // transaction with what the stop-table reply holds; false when the reply
  // holds no usable stop or the database failed (nothing then changes).
  bool storeStopTable(std::string&& reply, int64_t dbVer);
  void insVersor(int64_t dbVer);
  void clearCityTables();

  DBHandler dbHandler_;
  std::shared_ptr<DBHelper> dbHelper_;
  PreferencesHelper preMan_;

  mutable std::mutex mutex_;  // guards the two cities
  City currentRegion_;
  City selectRegion_;
  std::atomic<bool> bLocated_{false};
  std::atomic<bool> bSelected_{false};
  std::atomic<bool> bUpdate_{false};

  std::mutex updateMutex_;  // one stop-table update at a time
};

}  // namespace data
