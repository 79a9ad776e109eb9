#include "data/LineManager.h"

#include "data/BusMonitor.h"
#include "data/CityManager.h"
#include "data/store/LineSearchIndex.h"
#include "platform/sql/Attempt.h"
#include "platform/sql/Statement.h"

namespace data {

LineManager::LineManager() : cityMan(CityManager::getInstance()) {}

void LineManager::splitBeginText(const std::string& text, std::optional<std::string>& begin,
                                 std::optional<std::string>& second) {
  data::splitBeginText(text, begin, second);
}

std::vector<LineHistory> LineManager::getLineHistory() {
  return platform::sql::attempt("getLineHistory", [&] {
    std::vector<LineHistory> out;
    auto st = cityMan->getDBHelper()->getDB()->prepare("SELECT * FROM line_his_info");
    while (st.step()) {
      LineHistory h;
      h.lineHisId = st.int64(0);
      h.lineName = st.text(1);
      h.sxx = st.int64(2);
      splitBeginText(st.text(3), h.beginStation, h.secondStation);
      h.endStation = st.text(4);
      out.push_back(std::move(h));
    }
    return out;
  });
}

std::vector<LineBean> LineManager::queryLines(const std::optional<std::string>& text) {
  // The line table kept in memory answers as the table would; a text LIKE
  // reads in ways of its own goes to the table.
  if (auto index = cityMan->getDBHelper()->lineIndex()) {
    if (!text) return index->all();
    if (auto found = index->search(*text)) return std::move(*found);
  }
  return platform::sql::attempt("queryLines", [&] {
    std::vector<LineBean> out;
    auto db = cityMan->getDBHelper()->getDB();
    auto st = text ? db->prepare("SELECT * FROM line_info WHERE lineName LIKE ?")
                   : db->prepare("SELECT * FROM line_info");
    // The typed text keeps LIKE's meaning: it is the start of the pattern.
    if (text) st.bind(1, *text + "%");
    while (st.step()) out.push_back(LineSearchIndex::line(LineSearchIndex::readRow(st)));
    return out;
  });
}

LineBean LineManager::getLine(int64_t lineCode, int64_t sxx) {
  return platform::sql::attempt("getLine", [&] {
    LineBean line;
    // Stops of equal order keep table order in either direction, as SQLite
    // sorts the table without our index on (line, sxx, zd); walked backwards,
    // that index would list them the other way round.
    auto st = cityMan->getDBHelper()->getDB()->prepare(
        sxx == 0 ? "SELECT * FROM ZD_XX WHERE line = ? AND sxx = ? ORDER BY zd, rowid"
                 : "SELECT * FROM ZD_XX WHERE line = ? AND sxx = ? ORDER BY zd DESC, rowid");
    st.bind(1, lineCode).bind(2, sxx);
    while (st.step()) {
      StationBean s;
      s.stationId = st.int64(2);
      s.stationName = st.text(3);
      s.sxx = st.int64(4);
      s.lat = st.real(6);
      s.lng = st.real(5);
      if (line.stations.empty()) {
        s.distance = 0.0;
        line.lineName = st.text(1);
        line.beginStation = s.stationName;
      } else {
        const auto& prev = line.stations.back();
        s.distance = BusMonitor::getDistance(*prev.lng, *prev.lat, *s.lng, *s.lat);
      }
      line.stations.push_back(std::move(s));
    }
    if (line.stations.empty()) return LineBean{};
    line.endStation = line.stations.back().stationName;
    line.lineCode = lineCode;
    line.sxx = sxx;
    return line;
  });
}

void LineManager::addLineHistory(const LineHistory& entry) {
  platform::sql::attemptRun("addLineHistory", [&] {
    std::string begin = entry.beginStation.value_or("");
    if (entry.secondStation) begin += ";" + *entry.secondStation;
    auto st = cityMan->getDBHelper()->getDB()->prepare(
        "INSERT INTO  line_his_info (lineHisId,lineName,sxx,beginStation,endStation) VALUES (?,?,?,?,?)");
    st.bind(1, entry.lineHisId).bind(2, entry.lineName).bind(3, entry.sxx).bind(4, begin).bind(5, entry.endStation);
    st.step();
  });
}

void LineManager::clearLineHistory() {
  platform::sql::attemptRun("clearLineHistory",
                            [&] { cityMan->getDBHelper()->getDB()->exec("DELETE FROM  line_his_info"); });
}

}  // namespace data
