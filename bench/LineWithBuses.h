#pragma once

// The longest Staten Island line (S78 towards Bricktown, 115 stops) with 50
// buses spread along it, for the benchmarks of the line detail screens: the
// stop table loaded into the current app home from a loopback StubServer,
// which then answers every bus-position poll with the same 50 buses, and the
// line detail container made for the line. Main thread; the benchmark's
// fixture owns the server and the container.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "StubServer.h"
#include "data/CityManager.h"
#include "data/ConstData.h"
#include "data/LineManager.h"
#include "lines/LineScreens.h"
#include "lines/LineTabBarCtrl.h"
#include "platform/core/AppFolders.h"
#include "platform/ui/ScreenRegistry.h"

namespace bench {

struct LineWithBuses {
  static constexpr int64_t kLine = 118;  // S78
  static constexpr int64_t kDirection = 1;
  static constexpr int kBuses = 50;

  // A bus-position reply with `count` buses spread along the direction, each
  // half-way between two stops.
  static std::string busReply(const data::LineBean& line, int count = kBuses) {
    nlohmann::json reply = nlohmann::json::array();
    const int64_t n = static_cast<int64_t>(line.stations.size());
    for (int i = 0; i < count && n > 2; ++i) {
      const int64_t k = 2 + i * (n - 2) / count;  // direction 1: between stops n-k and n-k+1
      const auto& a = line.stations[static_cast<size_t>(n - k)];
      const auto& b = line.stations[static_cast<size_t>(n - k + 1)];
      char lat[32], lon[32];
      std::snprintf(lat, sizeof lat, "%.6f", (*a.lat + *b.lat) / 2);
      std::snprintf(lon, sizeof lon, "%.6f", (*a.lng + *b.lng) / 2);
      reply.push_back({{"passStation", k},
                       {"busCode", 118500 + i},
                       {"lat", lat},
                       {"lon", lon},
                       {"sxx", kDirection},
                       {"lineCode", kLine}});
    }
    return reply.dump();
  }

  // Loads the stop table from `stopsFile` through `server` and points the
  // bus polls at it; false when the table did not load.
  bool serve(StubServer& server, const std::filesystem::path& stopsFile) {
    server.reply("/tolmschedule/PhoneQueryAction!getZDXX.shtml",
                 platform::AppFolders::readFile(stopsFile).value_or(""));
    server.reply("/tolmschedule/PhoneQueryAction!getVersion.shtml", R"({"versionNumber":"1"})");
    data::ConstData::setQueryUrl(server.url("/tolmschedule/PhoneQueryAction"));
    if (!data::CityManager::getInstance()->updateCityServer(true)) return false;
    line = data::LineManager().getLine(kLine, kDirection);
    reply = busReply(line);
    server.reply("/", reply);
    data::ConstData::setGoServerBase(server.url(""));
    return true;
  }

  // The line detail container of the line, not shown yet.
  static std::shared_ptr<lines::LineTabBarCtrl> container() {
    lines::registerScreens();
    auto c = std::dynamic_pointer_cast<lines::LineTabBarCtrl>(platform::ui::ScreenRegistry::make("LineTabBarCtrl"));
    data::LineBean chosen;
    chosen.lineCode = kLine;
    chosen.lineName = "S78";
    chosen.sxx = kDirection;
    c->_selectLine = chosen;
    return c;
  }

  data::LineBean line;
  std::string reply;
};

}  // namespace bench
