#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/records/LineBean.h"
#include "data/store/StopNameIndex.h"

namespace data {

class CityManager;

// The stop queries of the station screens (stop-name search, the lines
// through a stop) and the station-search history. Holds nothing but the
// shared city manager; each screen that needs one makes its own. Synchronous,
// on the caller's thread (the main thread); every value is bound. The
// stop-name search reads the database owner's in-memory name index.
class StationManager {
 public:
  StationManager();

  // Every stored stop name, oldest first.
  std::vector<std::string> getStationHistory();
  // The distinct stop names that contain `text` (LIKE semantics: "%" and
  // "_" are wildcards, ASCII letters match either case), in the order the
  // stop table first names them.
  std::vector<std::string> queryStations(const std::string& text);
  // The same names without copying them: what the station search shows on
  // every keystroke, be they ten or forty thousand.
  StopNameList findStations(const std::string& text);
  void addStationHistory(const std::string& stationName);
  void clearStationHistory();
  // The lines (with their first, second and last stop) through the stop
  // named exactly `stationName`.
  std::vector<LineBean> getStationLines(const std::string& stationName);

  std::shared_ptr<CityManager> cityMan;
};

}  // namespace data
