#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/store/StopNameIndex.h"
#include "platform/map/TransitRoute.h"
#include "trip/planner/TransferBean.h"
#include "trip/planner/TransferStep.h"

namespace data {
class CityManager;
}

namespace trip {

// Trip planning's road to the local database: the two trip histories, each
// with one entry that may be marked as home and one as work (the places of
// address mode in `transfer_his2`, the stop names of station mode in
// `transfer2_his`), the on-device transfer search and stop-name suggestions
// of station mode (answered from the store's in-memory indexes of the stop table), and the steps of
// a local plan.
//
// Holds nothing but the shared city manager: every answer comes from the
// database, so two managers see the same histories. Each trip screen makes
// its own and keeps it for its life. Synchronous, on the caller's thread
// (the main thread); every value is bound, and a failing statement prints
// one console line and gives the empty result.
class TransferManager {
 public:
  // History marks.
  static constexpr int64_t kPlain = 1;
  static constexpr int64_t kHome = 2;
  static constexpr int64_t kWork = 3;

  TransferManager();

  // Adds a stop name, or a named place with its coordinate, as a plain
  // entry; a name already in the history, or a place without a name, is left.
  void addStationHistory(const std::string& name);
  void addPlaceHistory(const platform::map::PoiInfo& place);
  // The history in the order it was added. The entries marked home and work
  // are written into `home` and `work` (the last one of each mark wins);
  // without a mark they keep what the caller passed.
  std::vector<std::string> getStationHistory(std::string& home, std::string& work);
  std::vector<platform::map::PoiInfo> getPlaceHistory(platform::map::PoiInfo& home, platform::map::PoiInfo& work);
  // Marks the entry of that name as home or work; the entry that carried the
  // mark before loses it in the same transaction. A name that the history
  // does not hold changes nothing.
  void setHomePlace(const platform::map::PoiInfo& place);
  void setWorkPlace(const platform::map::PoiInfo& place);
  void setHomeStation(const std::string& name);
  void setWorkStation(const std::string& name);
  // Empties a history, marks included.
  void clearStationHistory();
  void clearPlaceHistory();

  // The plans from stop `start` to stop `end`: direct lines first, then at
  // most one plan with one change per pair of lines.
  std::vector<TransferBean> searchTransfer(const std::string& start, const std::string& end);
  // The distinct stop names that contain `text` (SQLite LIKE: "%" and "_"
  // are wildcards, ASCII letters in either case), in the order in which the
  // stop table first names them: the station search's answer, from the
  // store's stop-name index. `findStationNames` copies no name.
  data::StopNameList findStationNames(const std::string& text);
  std::vector<std::string> searchStationNames(const std::string& text);

  // A plan as steps: each bus leg with its sentence, the walk at a change,
  // the arrival.
  TransferStep getTransferSteps(TransferBean plan);
  // The number of stations from `from` to `to` on line `lineCode` in
  // direction `sxx`, and in `terminal` the last stop of that direction;
  // 0 (and `terminal` untouched) for a direction other than 0 and 1.
  int64_t countStations(const std::string& from, const std::string& to, int64_t lineCode, int64_t sxx,
                        std::string& terminal);

  // The text a coordinate is stored as: up to 15 significant digits, no
  // trailing zeros, ".0" after a whole number (36.5, 116.0).
  static std::string coordinateText(double value);
  // A stored coordinate read back; a text that does not begin with a number reads as 0.
  static double coordinateValue(const std::string& text);

  std::shared_ptr<data::CityManager> cityMan;

 private:
  void mark(const char* operation, const char* table, const std::string& name, int64_t type);
};

}  // namespace trip
