#include "data/StationManager.h"

#include <algorithm>

#include "data/CityManager.h"
#include "data/LineManager.h"
#include "data/store/ReadTransaction.h"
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

std::vector<std::string> StationManager::queryStations(const std::string& text) {
  return findStations(text).toVector();
}

StopNameList StationManager::findStations(const std::string& text) {
  // The distinct names kept in memory beside the stop table answer as the
  // stop table would; a text LIKE reads in ways of its own goes to the table.
  if (auto index = cityMan->getDBHelper()->stopNames()) {
    if (auto found = index->search(text)) return StopNameList(std::move(index), std::move(*found));
  }
  auto names = platform::sql::attempt("queryStations", [&] {
    std::vector<std::string> out;
    // NOT INDEXED: the names in table order, as without the name index.
    auto st =
        cityMan->getDBHelper()->getDB()->prepare("SELECT DISTINCT zdName FROM ZD_XX NOT INDEXED WHERE zdName LIKE ?");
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

namespace {

using platform::sql::Statement;

// One distinct (line, line name, direction) of the stop table, with each
// value's storage class, as DISTINCT tells rows apart.
struct LineThrough {
  Statement::Type lineType, nameType, sxxType;
  int64_t line = 0;
  std::string lineName;
  int64_t sxx = 0;

  static LineThrough read(const Statement& st) {
    return {st.type(0), st.type(1), st.type(2), st.int64(0), st.text(1), st.int64(2)};
  }
  bool operator==(const LineThrough&) const = default;
};

// The lines through the rows `rowids` (in table order), each once, in the
// order the rows first name them: what the query on the name gives on the
// table, read in one statement that looks the rows up by number (in
// ascending numbers: table order). Absent when the rows are no longer there,
// no longer bear `name` or hold values that DISTINCT would compare in ways of
// its own.
std::optional<std::vector<LineThrough>> linesOfRows(platform::sql::Connection& db, const std::string& name,
                                                    const std::vector<int64_t>& rowids) {
  std::string numbers = "[";
  for (int64_t rowid : rowids) {
    if (numbers.size() > 1) numbers += ',';
    numbers += std::to_string(rowid);
  }
  numbers += ']';
  std::vector<LineThrough> out;
  auto st = db.prepare("SELECT line,lineName,sxx,zdname FROM ZD_XX WHERE rowid IN (SELECT value FROM json_each(?))");
  st.bind(1, numbers);
  size_t found = 0;
  for (; st.step(); ++found) {
    if (st.type(3) != Statement::Type::Text || st.blob(3) != name) return std::nullopt;
    const auto integral = [](Statement::Type t) { return t == Statement::Type::Integer || t == Statement::Type::Null; };
    if (!integral(st.type(0)) || !integral(st.type(2)) ||
        (st.type(1) != Statement::Type::Text && st.type(1) != Statement::Type::Null))
      return std::nullopt;
    auto line = LineThrough::read(st);
    if (std::find(out.begin(), out.end(), line) == out.end()) out.push_back(std::move(line));
  }
  if (found != rowids.size()) return std::nullopt;
  return out;
}

}  // namespace

std::vector<LineBean> StationManager::getStationLines(const std::string& stationName) {
  return platform::sql::attempt("getStationLines", [&] {
    auto db = cityMan->getDBHelper()->getDB();
    // Taken before the connection's lock (it may wait for the store to read
    // its indexes); the rows it points to are checked.
    const auto index = cityMan->getDBHelper()->stopNames();
    ReadTransaction read(*db);
    // The rows of the name, known from the stop names kept in memory, are
    // looked up; otherwise the table is searched for the name.
    std::optional<std::vector<LineThrough>> through;
    if (index) {
      if (auto rowids = index->rowsOf(stationName)) through = linesOfRows(*db, stationName, *rowids);
    }
    if (!through) {
      through.emplace();
      auto outer = db->prepare("SELECT distinct line,lineName,sxx FROM ZD_XX WHERE zdName = ?");
      outer.bind(1, stationName);
      while (outer.step()) through->push_back(LineThrough::read(outer));
    }
    std::vector<LineBean> out;
    auto inner = db->prepare("SELECT beginStation,endStation FROM line_info WHERE lineCode = ? and sxx=?");
    for (const auto& l : *through) {
      inner.reset();
      inner.bind(1, l.line).bind(2, l.sxx);
      while (inner.step()) {
        LineBean line;
        line.lineCode = l.line;
        line.lineName = l.lineName;
        line.sxx = l.sxx;
        LineManager::splitBeginText(inner.text(0), line.beginStation, line.secondStation);
        line.endStation = inner.text(1);
        out.push_back(std::move(line));
      }
    }
    read.end();
    return out;
  });
}

std::vector<std::pair<double, double>> StationManager::getStopPositions() {
  return platform::sql::attempt("getStopPositions", [&] {
    std::vector<std::pair<double, double>> out;
    auto st = cityMan->getDBHelper()->getDB()->prepare("SELECT DISTINCT wd, jd FROM ZD_XX");
    while (st.step()) out.emplace_back(st.real(0), st.real(1));
    return out;
  });
}

}  // namespace data
