#include "data/StationManager.h"

#include "data/CityManager.h"
#include "data/LineManager.h"
#include "platform/sql/Attempt.h"
#include "platform/sql/Statement.h"

namespace data {

StationManager::StationManager() : cityMan(CityManager::getInstance()) {}

std::vector<std::string> StationManager::getStationHistory() {
  return platform::sql::attempt("getStationHistory", [&] {
    std::vector<std::string> out;
    auto st = cityMan->getDBHelper()->getDB()->prepare("SELECT * FROM station_his_info");
    while (st.step()) out.push_back(st.text(0));
    return out;
  });
}

std::vector<std::string> StationManager::queryStations(const std::string& text) { return findStations(text).toVector(); }

StopNameList StationManager::findStations(const std::string& text) {
  // The distinct names kept in memory beside the stop table answer as the
  // stop table would; a text LIKE reads in ways of its own goes to the table.
  if (auto index = cityMan->getDBHelper()->stopNames()) {
    if (auto found = index->search(text)) return StopNameList(std::move(index), std::move(*found));
  }
  auto names = platform::sql::attempt("queryStations", [&] {
    std::vector<std::string> out;
    // NOT INDEXED: the names in table order, as without the name index.
    auto st = cityMan->getDBHelper()->getDB()->prepare(
        "SELECT DISTINCT zdName FROM ZD_XX NOT INDEXED WHERE zdName LIKE ?");
    st.bind(1, "%" + text + "%");
    while (st.step()) out.push_back(st.text(0));
    return out;
  });
  const auto ids = static_cast<uint32_t>(names.size());
  std::vector<uint32_t> all(ids);
  for (uint32_t i = 0; i < ids; ++i) all[i] = i;
  return StopNameList(StopNameIndex::of(names), std::move(all));
}

void StationManager::addStationHistory(const std::string& stationName) {
  platform::sql::attemptRun("addStationHistory", [&] {
    auto st = cityMan->getDBHelper()->getDB()->prepare("INSERT INTO  station_his_info (stationName) VALUES (?)");
    st.bind(1, stationName);
    st.step();
  });
}

void StationManager::clearStationHistory() {
  platform::sql::attemptRun("clearStationHistory",
                            [&] { cityMan->getDBHelper()->getDB()->exec("DELETE FROM  station_his_info"); });
}

std::vector<LineBean> StationManager::getStationLines(const std::string& stationName) {
  return platform::sql::attempt("getStationLines", [&] {
    std::vector<LineBean> out;
    auto db = cityMan->getDBHelper()->getDB();
    auto outer = db->prepare("SELECT distinct line,lineName,sxx FROM ZD_XX WHERE zdName = ?");
    outer.bind(1, stationName);
    auto inner = db->prepare("SELECT beginStation,endStation FROM line_info WHERE lineCode = ? and sxx=?");
    while (outer.step()) {
      inner.reset();
      inner.bind(1, outer.int64(0)).bind(2, outer.int64(2));
      while (inner.step()) {
        LineBean line;
        line.lineCode = outer.int64(0);
        line.lineName = outer.text(1);
        line.sxx = outer.int64(2);
        LineManager::splitBeginText(inner.text(0), line.beginStation, line.secondStation);
        line.endStation = inner.text(1);
        out.push_back(std::move(line));
      }
    }
    return out;
  });
}

}  // namespace data
