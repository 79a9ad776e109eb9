#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "DataTest.h"
#include "StubServer.h"
#include "data/CityManager.h"
#include "data/ConstData.h"

// Fixture of the trip planner tests: a fresh city manager in a temporary
// home whose query service is a stub; `loadCity` stores a stop table through
// the city manager, as a city update does.
class TripTest : public testsupport::DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    data::ConstData::setQueryUrl(server_.url("/tolmschedule/PhoneQueryAction"));
  }

  static nlohmann::json stop(const std::string& name, int64_t zd, int64_t xl, const std::string& xlmc, int64_t sxx) {
    return {{"ZDNAME", name},           {"ZD", zd},     {"JD", "-44400000"},         {"WD", "24300000"},
            {"XL", std::to_string(xl)}, {"XLMC", xlmc}, {"SXX", std::to_string(sxx)}};
  }
  // Stores `list` as the city's stop table (a city change: the old tables go).
  void loadCity(const nlohmann::json& list) { loadReply(nlohmann::json{{"list", list}}.dump()); }
  void loadReply(const std::string& reply) {
    server_.reply("/tolmschedule/PhoneQueryAction!getZDXX.shtml", reply);
    server_.reply("/tolmschedule/PhoneQueryAction!getVersion.shtml",
                  R"({"versionNumber":")" + std::to_string(++version_) + R"("})");
    ASSERT_TRUE(data::CityManager::getInstance()->updateCityServer(true));
  }
  void loadStatenIsland() { loadReply(readFile(testsupport::sharedDataDir() / "staten-island-stops.json")); }

  static std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  platform::sql::Connection& db() { return *data::CityManager::getInstance()->getDBHelper()->getDB(); }

  StubServer server_;
  int version_ = 0;
};
