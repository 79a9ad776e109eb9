#include "data/LineManager.h"

#include <algorithm>

#include "data/BusMonitor.h"
#include "data/CityManager.h"
#include "data/store/DBHelper.h"
#include "data/store/LineSearchIndex.h"
#include "data/store/ReadTransaction.h"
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
    auto st =
        text ? db->prepare("SELECT * FROM line_info WHERE lineName LIKE ?") : db->prepare("SELECT * FROM line_info");
    // The typed text keeps LIKE's meaning: it is the start of the pattern.
    if (text) st.bind(1, *text + "%");
    while (st.step()) out.push_back(LineSearchIndex::line(LineSearchIndex::readRow(st)));
    return out;
  });
}

namespace {

using platform::sql::Statement;

// One stop row of a line direction as the stops of a line are read: the
// table's columns in their order.
struct LineStopRow {
  int64_t zd = 0;
  StationBean station;
  std::string lineName;

  static LineStopRow read(const Statement& st) {
    LineStopRow row;
    row.zd = st.int64(2);
    row.station.stationId = row.zd;
    row.station.stationName = st.text(3);
    row.station.sxx = st.int64(4);
    row.station.lat = st.real(6);
    row.station.lng = st.real(5);
    row.lineName = st.text(1);
    return row;
  }
};

// The stop rows of line `lineCode` in direction `sxx` in travel order, read
// row by row where the index of the line directions says they lie and put
// in order here: ascending stop order for direction 0, descending for any
// other, stops of equal order in table order (what the query on the table
// gives). Absent when the rows are no longer those of the line direction or
// hold an order that is no integer: the table is asked then.
std::optional<std::vector<LineStopRow>> rowsFromIndex(platform::sql::Connection& db, const LineStopIndex& index,
                                                      int64_t lineCode, int64_t sxx) {
  const auto runs = index.rowsOf(lineCode, sxx);
  if (!runs) return std::nullopt;
  std::vector<LineStopRow> rows;
  auto st = db.prepare("SELECT * FROM ZD_XX WHERE rowid BETWEEN ? AND ?");
  for (const auto& run : *runs) {
    st.reset();
    st.bind(1, run.first).bind(2, run.first + run.count - 1);
    int64_t found = 0;
    for (; st.step(); ++found) {
      if (st.type(0) != Statement::Type::Integer || st.int64(0) != lineCode || st.type(4) != Statement::Type::Integer ||
          st.int64(4) != sxx || st.type(2) != Statement::Type::Integer)
        return std::nullopt;
      rows.push_back(LineStopRow::read(st));
    }
    if (found != run.count) return std::nullopt;
  }
  // Stable: stops of equal order stay in table order.
  if (sxx == 0) {
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.zd < b.zd; });
  } else {
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.zd > b.zd; });
  }
  return rows;
}

std::vector<LineStopRow> rowsFromTable(platform::sql::Connection& db, int64_t lineCode, int64_t sxx) {
  // Stops of equal order keep table order in either direction, as SQLite
  // sorts the table as created.
  auto st = db.prepare(sxx == 0 ? "SELECT * FROM ZD_XX WHERE line = ? AND sxx = ? ORDER BY zd, rowid"
                                : "SELECT * FROM ZD_XX WHERE line = ? AND sxx = ? ORDER BY zd DESC, rowid");
  st.bind(1, lineCode).bind(2, sxx);
  std::vector<LineStopRow> rows;
  while (st.step()) rows.push_back(LineStopRow::read(st));
  return rows;
}

}  // namespace

LineBean LineManager::getLine(int64_t lineCode, int64_t sxx) {
  return platform::sql::attempt("getLine", [&] { return readLine(*cityMan->getDBHelper(), lineCode, sxx); });
}

LineBean LineManager::readLine(DBHelper& dbHelper, int64_t lineCode, int64_t sxx) {
  auto db = dbHelper.getDB();
  // Taken before the connection's lock (it may wait for the store to read
  // its indexes); the rows it points to are checked.
  const auto index = dbHelper.lineStops();
  ReadTransaction read(*db);
  std::optional<std::vector<LineStopRow>> rows;
  if (index) rows = rowsFromIndex(*db, *index, lineCode, sxx);
  if (!rows) rows = rowsFromTable(*db, lineCode, sxx);
  read.end();
  if (rows->empty()) return LineBean{};
  LineBean line;
  line.lineName = rows->front().lineName;
  line.beginStation = rows->front().station.stationName;
  for (auto& row : *rows) {
    StationBean& s = row.station;
    if (line.stations.empty()) {
      s.distance = 0.0;
    } else {
      const auto& prev = line.stations.back();
      s.distance = BusMonitor::getDistance(*prev.lng, *prev.lat, *s.lng, *s.lat);
    }
    line.stations.push_back(std::move(s));
  }
  line.endStation = line.stations.back().stationName;
  line.lineCode = lineCode;
  line.sxx = sxx;
  return line;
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
