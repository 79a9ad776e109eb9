#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/records/LineBean.h"

namespace data {

class CityManager;

// The stop queries of the station screens (stop-name search, the lines
// through a stop) and the station-search history. Holds nothing but the
// shared city manager; each screen that needs one makes its own. Synchronous,
// on the caller's thread (the main thread); every value is bound.
class StationManager {
 public:
  StationManager();

  // Every stored stop name, oldest first.
  std::vector<std::string> getStationHistory();
  // The distinct stop names that contain `text` (LIKE semantics).
  std::vector<std::string> queryStations(const std::string& text);
  void addStationHistory(const std::string& stationName);
  void clearStationHistory();
  // The lines (with their first, second and last stop) through the stop
  // named exactly `stationName`.
  std::vector<LineBean> getStationLines(const std::string& stationName);
  // Where the city's stops are: each distinct (latitude, longitude) of the
  // stop table, for the faint stops under a map.
  std::vector<std::pair<double, double>> getStopPositions();

  std::shared_ptr<CityManager> cityMan;
};

}  // namespace data
