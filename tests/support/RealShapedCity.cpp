#include "RealShapedCity.h"

#include "AppTest.h"
#include "CityFiles.h"

namespace testsupport {
namespace {

using Json = OrderedJson;

// Route letters of the copies: copy 0 keeps the network's own "S".
constexpr const char* kRoutes[] = {"S", "B", "M", "Q", "BX", "X", "BM", "QM", "D", "E",
                                   "F", "G", "H", "J", "K",  "L", "N",  "P",  "R", "T"};
constexpr int kRouteCount = sizeof kRoutes / sizeof kRoutes[0];

std::string copyLineCode(const Json& xl, int copy) {
  return std::to_string(RealShapedCity::lineCode(std::stoll(xl.get<std::string>()), copy));
}

// A packed latitude (1/600000 degree) moved 0.3 degree north per copy: the
// copies lie side by side, each about as large as the island.
std::string shiftedLatitude(const Json& wd, int copy) {
  return std::to_string(std::stoll(wd.get<std::string>()) + 180000LL * copy);
}

}  // namespace

long long RealShapedCity::lineCode(long long xl, int copy) { return xl + 1000LL * copy; }

std::string RealShapedCity::lineName(const std::string& name, int copy) {
  const std::string route = kRoutes[copy % kRouteCount] + std::string(copy >= kRouteCount ? "2" : "");
  // "S40" becomes "B40", "SIM1" becomes "BIM1": a route letter of another district.
  return !name.empty() && name[0] == 'S' ? route + name.substr(1) : route + name;
}

std::string RealShapedCity::stopName(const std::string& name, int copy) {
  if (copy == 0) return name;
  return name + " (" + lineName("S", copy) + ")";
}

RealShapedCity RealShapedCity::write(const std::filesystem::path& dir, int copies) {
  const Json stops = readJsonFile(sharedDataDir() / "staten-island-stops.json");
  const Json schedule = readJsonFile(sharedDataDir() / "staten-island-schedule.json");
  Json list = Json::array();
  Json lines = Json::array();
  for (int copy = 0; copy < copies; ++copy) {
    for (Json row : stops.at("list")) {
      if (copy > 0) {
        row["ZDNAME"] = stopName(row.at("ZDNAME").get<std::string>(), copy);
        row["WD"] = shiftedLatitude(row.at("WD"), copy);
        row["XL"] = copyLineCode(row.at("XL"), copy);
        row["XLMC"] = lineName(row.at("XLMC").get<std::string>(), copy);
      }
      list.push_back(std::move(row));
    }
    for (Json line : schedule.at("lines")) {
      if (copy > 0) line["XL"] = copyLineCode(line.at("XL"), copy);
      lines.push_back(std::move(line));
    }
  }
  return writeCityFiles(dir, std::move(list), std::move(lines));
}

}  // namespace testsupport
