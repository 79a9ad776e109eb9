#include "app/LaunchDemo.h"

#include <iomanip>
#include <sstream>

#include "data/BusMonitor.h"
#include "data/CityManager.h"
#include "data/ConstData.h"
#include "data/LineManager.h"
#include "data/server/DBHandler.h"
#include "platform/core/AppFolders.h"
#include "platform/core/Console.h"
#include "platform/sql/Attempt.h"
#include "platform/sql/Statement.h"

namespace app {
using namespace data;

namespace {

// Points the app at the city's two services, as city resolution does.
void useCity(const SwitchCity& city) {
  const std::string ip = city.ip.value_or("");
  ConstData::setQueryUrl("http://" + ip + ":" + city.serverPort.value_or("") + "/tolmschedule/PhoneQueryAction");
  ConstData::setQueryServerBase("http://" + ip + ":" + city.serverPort.value_or(""));
  ConstData::setGoServerBase("http://" + ip + ":" + city.goServerPort.value_or(""));
  ConstData::setCurCityName(city.cityName.value_or(""));
}

int64_t countRows(CityManager& cm, const char* table) {
  return platform::sql::attempt("count", [&]() -> int64_t {
    auto st = cm.getDBHelper()->getDB()->prepare(std::string("SELECT count(*) FROM ") + table);
    return st.step() ? st.int64(0) : 0;
  });
}

std::string fixed(double v, int digits) {
  std::ostringstream s;
  s << std::fixed << std::setprecision(digits) << v;
  return s.str();
}

std::string seconds(platform::Seconds s) {
  std::ostringstream out;
  out << s.count() << " s";
  return out.str();
}

// Server and store text goes through the console, which shows control
// characters as escapes, so no name can drive the terminal.
void say(const std::string& line) { platform::Console::print(line); }

// The live buses of `line` with the stops each one lies between.
void showBuses(const LineBean& line, const std::vector<BusBean>& buses) {
  say("live buses: " + std::to_string(buses.size()));
  const auto n = static_cast<int64_t>(line.stations.size());
  for (const auto& b : buses) {
    if (!b.leftStation || !b.leftDistance || !b.sxx) continue;
    // The two stops of the placement, in travel order.
    const int64_t from = *b.sxx == 0 ? *b.leftStation - 1 : n - *b.leftStation;
    if (from < 0 || from + 1 >= n) continue;
    const auto& passed = line.stations[static_cast<size_t>(from)];
    const auto& next = line.stations[static_cast<size_t>(from + 1)];
    say("  bus " + std::to_string(b.busCode.value_or(0)) + ": passed " + passed.stationName.value_or("") + ", " +
        fixed(*b.leftDistance * 100, 0) + "% of the way to " + next.stationName.value_or(""));
  }
}

}  // namespace

int LaunchDemo::run() {
  say("== busrider: launch data path");
  say("app home: " + platform::AppFolders::home().string());
  auto cm = CityManager::getInstance();

  cm->loadCityList();
  auto cities = cm->getSwitchCityList();
  if (cities.empty()) {
    say("no city directory: the directory service gave no city");
    return 1;
  }
  // The rider's chosen city wins; a first start chooses the city the directory offers.
  SwitchCity city = cities.front();
  if (auto chosen = cm->querySwitchCityByCode(cm->getSelectedCityCode()); !chosen.empty()) city = chosen.front();
  cm->setSelectedCity(city);
  useCity(city);
  say("city: " + city.cityName.value_or("") + " (" + std::to_string(city.cityCode) + ")");

  if (!cm->updateCityServer(false)) {
    say("公交信息下载失败！");
    return 1;
  }
  cm->setCurrentSwitchCity(city);
  ConstData::setCityUpdated(true);
  cm->loadInterface(false);
  if (ConstData::adMap().empty()) cm->getPageAdvert();

  LineManager lines;
  const auto all = lines.queryLines(std::nullopt);
  say("stop table version " + std::to_string(cm->getLocalVersion()) + ": " + std::to_string(all.size()) +
      " line directions, " + std::to_string(countRows(*cm, "ZD_XX")) + " stop rows");
  say("home-screen menu: " + std::to_string(cm->getDBHelper()->readInterfaceData().size()) + " entries, " +
      std::to_string(ConstData::adMap().size()) + " advert pages");

  // The line direction with the most buses on the road right now; the first
  // one with stops when no bus runs. One silent real-time service would hold
  // every poll for its whole time-out, so the first time-out ends the round.
  const std::string imei = BusMonitor::gen_uuid();
  LineBean best, first;
  std::vector<BusBean> buses;
  for (const auto& l : all) {
    if (!l.lineCode || !l.sxx) continue;
    auto line = lines.getLine(*l.lineCode, *l.sxx);
    if (!line.lineCode || line.stations.empty()) continue;
    if (!first.lineCode) first = line;
    bool timedOut = false;
    auto now = BusMonitor::getBusList(ConstData::goServerBase(), line, imei, &timedOut);
    if (timedOut) {
      say("live buses: the real-time service gave no answer within " + seconds(DBHandler::longTimeout()) +
          "; no further line asked");
      break;
    }
    if (now.size() > buses.size()) {
      best = line;
      buses = now;
    }
  }
  if (!best.lineCode) best = first;
  if (!best.lineCode || !best.sxx) {
    say("no line with stops is stored: nothing to show");
    return 1;
  }

  say("");
  say("line " + best.lineName.value_or("") + " (" + std::to_string(*best.lineCode) + "), direction " +
      std::to_string(*best.sxx) + ": " + best.beginStation.value_or("") + " -> " + best.endStation.value_or(""));
  for (size_t i = 0; i < best.stations.size(); ++i) {
    const auto& s = best.stations[i];
    std::ostringstream row;
    row << std::setw(3) << i + 1 << ". " << s.stationName.value_or("") << "  (+" << fixed(s.distance.value_or(0), 0)
        << " m)";
    say(row.str());
  }
  say("");
  showBuses(best, buses);
  return 0;
}

}  // namespace app
