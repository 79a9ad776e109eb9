#pragma once

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "StubServer.h"
#include "data/CityManager.h"
#include "data/ConstData.h"
#include "platform/core/AppFolders.h"
#include "platform/core/Console.h"

// A large made-up city for the benchmarks: `lines` lines, both directions,
// `stops` stops each, as the query service's stop-table reply.
inline nlohmann::json syntheticStopTable(int lines = 1000, int stops = 30) {
  nlohmann::json list = nlohmann::json::array();
  for (int l = 0; l < lines; ++l) {
    const std::string code = std::to_string(100 + l);
    const std::string name = (l % 3 == 0 ? "S" : l % 3 == 1 ? "X" : "") + std::to_string(l) + "路";
    for (int sxx = 0; sxx < 2; ++sxx) {
      for (int s = 1; s <= stops; ++s) {
        // Stops shared between neighbouring lines, so stops have several lines.
        const int stopId = (l * 7 + s) % 4000;
        const int64_t jd = -74 * 600000 - (stopId % 60) * 10000;
        const int64_t wd = 40 * 600000 + (stopId / 60) * 1000;
        list.push_back({{"ZDNAME", "Stop " + std::to_string(stopId) + " 站"},
                        {"ZD", sxx == 0 ? s : stops + 1 - s},
                        {"JD", std::to_string(jd)},
                        {"WD", std::to_string(wd)},
                        {"XL", code},
                        {"XLMC", name},
                        {"SXX", std::to_string(sxx)}});
      }
    }
  }
  return {{"list", list}};
}

// A temporary app home whose query service (a loopback server) offers the
// synthetic city; `load()` stores it through the city manager.
struct SyntheticCityHome {
  SyntheticCityHome() {
    home = std::filesystem::temp_directory_path() / ("busrider-bench-" + std::to_string(std::random_device{}()));
    platform::AppFolders::setHome(home);
    data::ConstData::reset();
    data::CityManager::resetInstance();
    server.reply("/tolmschedule/PhoneQueryAction!getZDXX.shtml", syntheticStopTable().dump());
    server.reply("/tolmschedule/PhoneQueryAction!getVersion.shtml", R"({"versionNumber":"1"})");
    data::ConstData::setQueryUrl(server.url("/tolmschedule/PhoneQueryAction"));
  }
  ~SyntheticCityHome() {
    data::CityManager::resetInstance();
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
  }
  bool load() { return data::CityManager::getInstance()->updateCityServer(true); }

  std::filesystem::path home;
  StubServer server;
  platform::ConsoleCapture quiet;
};
