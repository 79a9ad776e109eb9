#pragma once

#include <nlohmann/json.hpp>

#include "DataTest.h"
#include "StubServer.h"
#include "data/CityManager.h"
#include "data/ConstData.h"
#include "platform/core/AppFolders.h"
#include "platform/core/Config.h"
#include "platform/sql/Statement.h"

// Fixture of the manager tests: a fresh city manager in a temporary home,
// settings at their start values, and a stub query service whose address is
// the current city's.
class ManagerTest : public testsupport::DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    data::ConstData::setQueryUrl(server_.url("/tolmschedule/PhoneQueryAction"));
    data::ConstData::setQueryServerBase(server_.url());
    data::ConstData::setGoServerBase(server_.url());
  }

  static nlohmann::json stop(const std::string& name, int64_t zd, int64_t xl, const std::string& xlmc, int64_t sxx,
                             int64_t jd = 44400000, int64_t wd = 24300000) {
    return {{"ZDNAME", name},           {"ZD", zd},     {"JD", std::to_string(jd)},  {"WD", std::to_string(wd)},
            {"XL", std::to_string(xl)}, {"XLMC", xlmc}, {"SXX", std::to_string(sxx)}};
  }
  void serveStops(const nlohmann::json& list, int version) {
    server_.reply("/tolmschedule/PhoneQueryAction!getZDXX.shtml", nlohmann::json{{"list", list}}.dump());
    server_.reply("/tolmschedule/PhoneQueryAction!getVersion.shtml",
                  nlohmann::json{{"versionNumber", std::to_string(version)}}.dump());
  }
  // A small city: line 100 "S40" both ways, line 101 "s42" only direction 0
  // with a single stop, line 102 "1路" both ways.
  void serveSmallCity(int version = 7) {
    serveStops(nlohmann::json::array({
                   stop("A", 1, 100, "S40", 0, 44400000, 24300000),
                   stop("B", 2, 100, "S40", 0, 44400000, 24310000),
                   stop("St. John's", 3, 100, "S40", 0, 44400000, 24320000),
                   stop("St. John's", 3, 100, "S40", 1, 44400000, 24320000),
                   stop("B", 2, 100, "S40", 1, 44400000, 24310000),
                   stop("A", 1, 100, "S40", 1, 44400000, 24300000),
                   stop("Only", 1, 101, "s42", 0),
                   stop("B", 1, 102, "1路", 0),
                   stop("C", 2, 102, "1路", 0),
                   stop("C", 2, 102, "1路", 1),
                   stop("B", 1, 102, "1路", 1),
               }),
               version);
  }
  int64_t count(const std::string& table) {
    auto st = data::CityManager::getInstance()->getDBHelper()->getDB()->prepare("SELECT count(*) FROM " + table);
    st.step();
    return st.int64(0);
  }

  StubServer server_;
};
