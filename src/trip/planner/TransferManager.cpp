/*
 * Serves trip planning from the current city's database. Each call fetches the city manager's
 * connection anew, runs its statements inside platform::sql::attempt or attemptRun, and returns an
 * empty result when there is no city manager. The two history tables are filled by the add
 * methods, read back whole by the get methods, marked by the private mark and emptied by the clear
 * methods. Station-mode search and suggestions go to the store's in-memory indexes, and
 * getTransferSteps turns one plan into sentences, asking countStations for each bus leg's length
 * and terminal.
 */
#include "trip/planner/TransferManager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "data/CityManager.h"
#include "data/LineManager.h"
#include "data/StationManager.h"
#include "platform/sql/Attempt.h"
#include "platform/sql/Statement.h"
#include "platform/sql/Transaction.h"
#include "trip/planner/TransferSearch.h"

namespace trip {

using platform::map::PoiInfo;

namespace {

// The two history tables share their layout (addrName, type, lat, lng).
constexpr const char* kPlaceTable = "transfer_his2";
// mark builds its UPDATE text from these two names, while the add, get and clear methods spell the
// table names in their own SQL.
constexpr const char* kStationTable = "transfer2_his";

// The sentence of one bus leg: boarding stop, line name, the direction's terminal, and the number
// of stations ridden as countStations gives it.
std::string busLegSentence(const std::string& board, const std::string& lineName, const std::string& terminal,
                           int64_t count) {
  return "在" + board + "上车，乘坐" + lineName + "（方向：" + terminal + "）经过" + std::to_string(count) + "站";
}

}  // namespace

TransferManager::TransferManager() : cityMan(data::CityManager::getInstance()) {}

// Example: 116 prints as "116" and, holding only digits and signs, becomes "116.0"; -3 becomes
// "-3.0"; 36.5 already has a point and stays; 1e+20 keeps its form because 'e' and '+' are outside
// the set.
std::string TransferManager::coordinateText(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  std::string text = buffer;
  // A whole number gets a decimal point; exponents, infinities and NaN stay as they are.
  if (text.find_first_not_of("-0123456789") == std::string::npos) text += ".0";
  return text;
}

// strtod stops at the first character that cannot continue a number, so "36.5abc" reads as 36.5; a
// text with no leading number leaves end at begin and gives 0.0.
double TransferManager::coordinateValue(const std::string& text) {
  const char* begin = text.c_str();
  char* end = nullptr;
  const double value = std::strtod(begin, &end);
  return end == begin ? 0.0 : value;
}

void TransferManager::addStationHistory(const std::string& name) {
  if (!cityMan) return;
  platform::sql::attemptRun("addStationHistory", [&] {
    // The name is the table's key: adding one that is there already does nothing.
    auto st =
        cityMan->getDBHelper()->getDB()->prepare("INSERT OR IGNORE INTO  transfer2_his (addrName,type) VALUES (?,1)");
    st.bind(1, name);
    st.step();
  });
}

void TransferManager::addPlaceHistory(const PoiInfo& place) {
  // A place without a name is not stored; the coordinates go in as text from coordinateText so
  // that getPlaceHistory reads them back with coordinateValue.
  if (!cityMan || !place.name) return;
  platform::sql::attemptRun("addPlaceHistory", [&] {
    auto st = cityMan->getDBHelper()->getDB()->prepare(
        "INSERT OR IGNORE INTO  transfer_his2 (addrName,type,lat,lng) VALUES (?,1,?,?)");
    st.bind(1, *place.name).bind(2, coordinateText(place.pt.latitude)).bind(3, coordinateText(place.pt.longitude));
    st.step();
  });
}

std::vector<std::string> TransferManager::getStationHistory(std::string& home, std::string& work) {
  if (!cityMan) return {};
  return platform::sql::attempt("getStationHistory", [&] {
    std::vector<std::string> out;
    // SELECT * relies on the table layout: column 0 is addrName and column 1 is type.
    auto st = cityMan->getDBHelper()->getDB()->prepare("SELECT * FROM transfer2_his");
    while (st.step()) {
      out.push_back(st.text(0));
      const int64_t type = st.int64(1);
      if (type == kHome) {
        home = out.back();
      } else if (type == kWork) {
        work = out.back();
      }
    }
    return out;
  });
}

std::vector<PoiInfo> TransferManager::getPlaceHistory(PoiInfo& home, PoiInfo& work) {
  if (!cityMan) return {};
  return platform::sql::attempt("getPlaceHistory", [&] {
    std::vector<PoiInfo> out;
    auto st = cityMan->getDBHelper()->getDB()->prepare("SELECT * FROM transfer_his2");
    while (st.step()) {
      PoiInfo place;
      place.name = st.text(0);
      // Columns 2 and 3 hold lat and lng as text.
      place.pt.latitude = coordinateValue(st.text(2));
      place.pt.longitude = coordinateValue(st.text(3));
      const int64_t type = st.int64(1);
      // The caller's records are changed, not replaced: only name and coordinate.
      PoiInfo* marked = type == kHome ? &home : type == kWork ? &work : nullptr;
      if (marked) {
        marked->name = place.name;
        marked->pt = place.pt;
      }
      out.push_back(std::move(place));
    }
    return out;
  });
}

// The second UPDATE runs only when the first changed a row, and only then is the transaction
// committed, so the new mark and the cleared old one apply together. Example: with A marked home,
// setting B home makes B type 2 and A type 1; setting an unknown C home returns before the commit.
void TransferManager::mark(const char* operation, const char* table, const std::string& name, int64_t type) {
  if (!cityMan) return;
  platform::sql::attemptRun(operation, [&] {
    auto db = cityMan->getDBHelper()->getDB();
    platform::sql::Transaction tx(*db);
    auto set = db->prepare(std::string("UPDATE  ") + table + " SET type = ? WHERE addrName = ?");
    set.bind(1, type).bind(2, name);
    set.step();
    if (db->changes() == 0) return;  // not in the history: nothing changes
    // One home and one work: the entry marked before becomes plain again.
    auto clear = db->prepare(std::string("UPDATE  ") + table + " SET type = ? WHERE type = ? AND addrName != ?");
    clear.bind(1, kPlain).bind(2, type).bind(3, name);
    clear.step();
    tx.commit();
  });
}

void TransferManager::setHomePlace(const PoiInfo& place) {
  if (place.name) mark("setHomePlace", kPlaceTable, *place.name, kHome);
}

void TransferManager::setWorkPlace(const PoiInfo& place) {
  if (place.name) mark("setWorkPlace", kPlaceTable, *place.name, kWork);
}

void TransferManager::setHomeStation(const std::string& name) { mark("setHomeStation", kStationTable, name, kHome); }

void TransferManager::setWorkStation(const std::string& name) { mark("setWorkStation", kStationTable, name, kWork); }

void TransferManager::clearStationHistory() {
  if (!cityMan) return;
  platform::sql::attemptRun("clearStationHistory",
                            [&] { cityMan->getDBHelper()->getDB()->exec("DELETE FROM  transfer2_his"); });
}

void TransferManager::clearPlaceHistory() {
  if (!cityMan) return;
  platform::sql::attemptRun("clearPlaceHistory",
                            [&] { cityMan->getDBHelper()->getDB()->exec("DELETE FROM  transfer_his2"); });
}

std::vector<TransferBean> TransferManager::searchTransfer(const std::string& start, const std::string& end) {
  if (!cityMan) return {};
  // The store's stop index of the current table; none while the table could
  // not be read.
  auto index = cityMan->getDBHelper()->stopIndex();
  return index ? TransferSearch(*index).run(start, end) : std::vector<TransferBean>{};
}

data::StopNameList TransferManager::findStationNames(const std::string& text) {
  if (!cityMan) return {};
  // The same query as the station search's, answered by the same index.
  return data::StationManager().findStations(text);
}

std::vector<std::string> TransferManager::searchStationNames(const std::string& text) {
  return findStationNames(text).toVector();
}

// The plan is taken by value and only read. A direct plan gives one bus leg and the arrival; a
// plan with a change gives a leg to the change stop, a walk step there, a leg on the second line
// to the destination, and the arrival.
TransferStep TransferManager::getTransferSteps(TransferBean plan) {
  TransferStep result;
  result.startSta = plan.startSta;
  result.endSta = plan.endSta;
  const std::string startSta = plan.startSta.value_or("");
  const std::string endSta = plan.endSta.value_or("");

  // The leg being ridden: the plan's own line from the start, then, after a
  // change, the second line from the change stop.
  int64_t lineCode = plan.lineCode.value_or(0);
  std::optional<std::string> lineName = plan.lineName;
  std::optional<int64_t> sxx = plan.sxx;
  std::string board = startSta;

  auto busLeg = [&](const std::string& to) {
    std::string terminal;
    // A missing direction passes -1, which countStations answers with 0 and leaves terminal empty,
    // so the sentence names no terminal.
    const int64_t count = countStations(board, to, lineCode, sxx.value_or(-1), terminal);
    StepBean step;
    step.lineCode = lineCode;
    step.lineName = lineName;
    step.sxx = sxx;
    step.zdName = board;
    step.type = 0;
    step.description = busLegSentence(board, lineName.value_or(""), terminal, count);
    result.steps.push_back(std::move(step));
  };

  if (!plan.passStation.empty()) {
    const std::string change = plan.zdname.value_or("");
    busLeg(change);
    StepBean walk;
    walk.zdName = change;
    walk.type = 1;
    walk.description = "在" + change + "下车，步行至 " + change;
    result.steps.push_back(std::move(walk));
    const TransferStation& second = plan.passStation.front();
    lineCode = second.lineCode.value_or(0);
    lineName = second.lineName;
    sxx = second.sxx;
    board = change;
  }
  busLeg(endSta);
  StepBean arrival;
  arrival.zdName = endSta;
  arrival.type = 1;
  arrival.description = "在" + endSta + "下车，到达终点站";
  result.steps.push_back(std::move(arrival));
  return result;
}

int64_t TransferManager::countStations(const std::string& from, const std::string& to, int64_t lineCode, int64_t sxx,
                                       std::string& terminal) {
  if ((sxx != 0 && sxx != 1) || !cityMan) return 0;
  return platform::sql::attempt("countStations", [&]() -> int64_t {
    const auto line = data::LineManager::readLine(*cityMan->getDBHelper(), lineCode, sxx);
    int64_t boarding = 0, alighting = 0;
    // One pass in the line's stop order: the last stop equal to from and the last equal to to give
    // the two positions, and terminal ends as the last stop's name. A name not on the line leaves
    // its position at 0.
    for (int64_t i = 0; i < static_cast<int64_t>(line.stations.size()); ++i) {
      std::string name = line.stations[static_cast<size_t>(i)].stationName.value_or("");
      if (name == from) {
        boarding = i;
      } else if (name == to) {
        alighting = i;
      }
      terminal = std::move(name);
    }
    // The absolute difference, so it does not matter which of the two comes first. Example: from
    // at position 2 and to at 7 give 5.
    return std::llabs(alighting - boarding);
  });
}

}  // namespace trip
