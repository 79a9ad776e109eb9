// The launch data path of the app, run once against the city's servers (in
// development: the local bus-data server), printing what a rider would see:
// the city, the stored stop table, the stops of one line in travel order and
// its live buses placed between their stops.
#include <algorithm>
#include <cstdio>
#include <iomanip>
#include <sstream>

#include "data/BusMonitor.h"
#include "data/CityManager.h"
#include "data/ConstData.h"
#include "data/LineManager.h"
#include "platform/core/AppFolders.h"
#include "platform/core/Config.h"
#include "platform/core/Console.h"
#include "platform/sql/Statement.h"

using namespace data;
using platform::Console;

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
  auto st = cm.getDBHelper()->getDB()->prepare(std::string("SELECT count(*) FROM ") + table);
  return st.step() ? st.int64(0) : 0;
}

std::string percent(double v) {
  std::ostringstream s;
  s << std::fixed << std::setprecision(0) << v * 100 << "%";
  return s.str();
}

void say(const std::string& line) { std::printf("%s\n", line.c_str()); }

}  // namespace

int main() {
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

  // The line direction with the most buses on the road right now.
  const std::string imei = BusMonitor::gen_uuid();
  LineBean best;
  std::vector<BusBean> buses;
  for (const auto& l : all) {
    auto line = lines.getLine(*l.lineCode, *l.sxx);
    auto now = BusMonitor::getBusList(ConstData::goServerBase(), line, imei);
    if (now.size() > buses.size()) {
      best = line;
      buses = now;
    }
  }
  if (!best.lineCode) best = lines.getLine(*all.front().lineCode, *all.front().sxx);

  say("");
  say("line " + best.lineName.value_or("") + " (" + std::to_string(*best.lineCode) + "), direction " +
      std::to_string(*best.sxx) + ": " + best.beginStation.value_or("") + " -> " + best.endStation.value_or(""));
  for (size_t i = 0; i < best.stations.size(); ++i) {
    const auto& s = best.stations[i];
    std::ostringstream row;
    row << std::setw(3) << i + 1 << ". " << s.stationName.value_or("") << "  (+" << std::fixed
        << std::setprecision(0) << s.distance.value_or(0) << " m)";
    say(row.str());
  }

  say("");
  say("live buses: " + std::to_string(buses.size()));
  const int64_t n = static_cast<int64_t>(best.stations.size());
  for (const auto& b : buses) {
    const int64_t k = *b.leftStation;
    // The two stops of the placement, in travel order.
    const int64_t from = b.sxx == 0 ? k - 1 : n - k;
    const auto& passed = best.stations[static_cast<size_t>(from)];
    const auto& next = best.stations[static_cast<size_t>(from + 1)];
    say("  bus " + std::to_string(b.busCode.value_or(0)) + ": passed " + passed.stationName.value_or("") +
        ", " + percent(*b.leftDistance) + " of the way to " + next.stationName.value_or(""));
  }
  return 0;
}
