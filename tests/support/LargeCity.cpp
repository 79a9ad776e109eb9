#include "LargeCity.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "AppTest.h"
#include "CityFiles.h"

namespace testsupport {
namespace {

using Json = OrderedJson;

// The size aimed at: the stop rows of the whole city, the island's included.
constexpr size_t kRows = 86500;
// The generated part is a grid of blocks about 300 m apart; each grid line
// is a few roads one after another (a road changes its name every
// `kBlocksPerRoad` blocks).
constexpr int kGrid = 270;
constexpr int kBlocksPerRoad = 30;
constexpr int kBusiestLines = 20;  // both directions: 40 line directions
constexpr int kHubs = 60;

// Word parts of the made-up roads.
constexpr const char* kOnsets[] = {
    "ABER",    "ALDEN", "AMBER",  "ARDEN",  "ASH",   "AUBURN", "BAR",   "BEL",    "BIRCH", "BRIGHT", "CAM",
    "CARL",    "CEDAR", "CLAR",   "DAL",    "DEER",  "EDGE",   "ELM",   "ESSEX",  "FAIR",  "FERN",   "GAR",
    "GLEN",    "GREEN", "HAM",    "HART",   "HAW",   "HIGH",   "HOLL",  "IVY",    "JAMES", "KEN",    "KING",
    "LAKE",    "LAN",   "LIND",   "MAR",    "MAYS",  "MEAD",   "MID",   "MILL",   "NEW",   "NOR",    "OAK",
    "ORCH",    "PARK",  "PINE",   "QUEENS", "RAVEN", "RED",    "RIDGE", "ROCK",   "ROSE",  "SAND",   "SHER",
    "SPRING",  "STAN",  "STONE",  "SUN",    "THORN", "TRAV",   "UPTON", "CASTLE", "MASON", "SAXON",  "HASTINGS",
    "ASHLAND", "BAYS",  "EASTON", "SALIS",  "MAPLE", "CARTER", "BAKER", "HARBOR", "DAVIS", "CHASE",  "VAL",
    "VAN",     "WAL",   "WAR",    "WEST",   "WHIT",  "WIL",    "WIND",  "WOOD",   "YORK",  "ZEL"};
constexpr const char* kEndings[] = {"BROOK", "BURY",  "DALE", "FIELD", "FORD",  "GATE",  "HAM",    "HILL",  "HURST",
                                    "LAND",  "LEY",   "MONT", "MOOR",  "MORE",  "TON",   "VALE",   "VIEW",  "VILLE",
                                    "WELL",  "WICK",  "WOOD", "WORTH", "CREST", "SIDE",  "HAVEN",  "SHIRE", "STEAD",
                                    "LAWN",  "GROVE", "HOLM", "STONE", "SPORT", "SWOOD", "SFIELD", "SGATE", "SAND"};
// Kinds of road, the common ones more than once.
constexpr const char* kKinds[] = {"AV", "AV", "AV",   "AV", "AV", "ST", "ST", "ST",   "ST",   "ST",   "ST",  "ST",
                                  "RD", "RD", "BLVD", "PL", "DR", "LN", "CT", "TERR", "PKWY", "LOOP", "WAY", "SQ"};
constexpr const char* kTerminals[] = {"TRANSIT CENTER", "STATION", "TERMINAL", "MALL", "HOSPITAL", "PLAZA"};
constexpr const char* kRoutes[] = {"B", "M", "Q", "BX", "X", "BM", "QM", "D", "E", "F",
                                   "G", "H", "J", "K",  "L", "N",  "P",  "R", "T"};

template <size_t N>
const char* anyOf(std::mt19937& rng, const char* const (&words)[N]) {
  return words[rng() % N];
}

// The generated part of the city. Every draw comes from one generator of a
// fixed seed, taken modulo: the same city on every library.
class Generator {
 public:
  explicit Generator(const Json& island) {
    for (const auto& row : island.at("list")) {
      const auto name = row.at("ZDNAME").get<std::string>();
      ++rowsOf_[name];
      // The island's roads, to name the grid's roads among made-up ones.
      for (size_t from = 0; from <= name.size();) {
        const size_t to = std::min(name.find('/', from), name.size());
        if (to > from) islandRoads_.insert(name.substr(from, to - from));
        from = to + 1;
      }
    }
    nameRoads();
    placeTerminals();
  }

  // Lines until the city, whose `rows` stop rows so far are the island's,
  // has `kRows`; appends their rows and timetables.
  void addLines(size_t rows, Json& list, Json& timetables) {
    for (int l = 0; rows < kRows; ++l) rows += addLine(l, list, timetables);
    if (terminalLines_[0] != kBusiestLines) throw std::runtime_error("the busiest terminal has too few lines");
  }

 private:
  struct Stop {
    std::string name;
    int64_t wd = 0, jd = 0;  // 1/600000 degree
  };

  // The names of the grid's roads: north-south grid line x is `avenues_[x][block / kBlocksPerRoad]`.
  void nameRoads() {
    const std::vector<std::string> island(islandRoads_.begin(), islandRoads_.end());
    std::set<std::string> made;
    auto road = [&] {
      for (;;) {
        std::string r;
        const auto draw = rng_() % 20;
        if (draw < 5) {
          r = island[rng_() % island.size()];
        } else if (draw < 7) {
          r = std::to_string(1 + rng_() % 240) + " " + anyOf(rng_, kKinds);
        } else {
          r = std::string(anyOf(rng_, kOnsets)) + anyOf(rng_, kEndings) + " " + anyOf(rng_, kKinds);
        }
        if (made.insert(r).second) return r;
      }
    };
    const int roadsPerLine = (kGrid + kBlocksPerRoad - 1) / kBlocksPerRoad;
    for (auto* roads : {&avenues_, &streets_}) {
      roads->resize(kGrid);
      for (auto& line : *roads)
        for (int i = 0; i < roadsPerLine; ++i) line.push_back(road());
    }
  }

  void placeTerminals() {
    std::set<std::string> made;
    for (int h = 0; h < kHubs; ++h) {
      std::string name = h == 0 ? LargeCity::busiestStop() : "";
      while (name.empty() || !made.insert(name).second)
        name = std::string(anyOf(rng_, kOnsets)) + anyOf(rng_, kEndings) + " " + anyOf(rng_, kTerminals);
      terminals_.push_back({name, static_cast<int>(rng_() % kGrid), static_cast<int>(rng_() % kGrid)});
    }
    terminalLines_.assign(kHubs, 0);
  }

  const std::string& roadAt(bool avenue, int x, int y) const {
    return avenue ? avenues_[x][y / kBlocksPerRoad] : streets_[y][x / kBlocksPerRoad];
  }
  // The stop at (x, y) of a line running north-south (`avenue`) or east-west.
  Stop stopAt(bool avenue, int x, int y) const {
    const std::string name = roadAt(avenue, x, y) + "/" + roadAt(!avenue, x, y);
    return {name, kNorth + 1600LL * y + (avenue ? 0 : 40), kWest + 2100LL * x + (avenue ? 40 : 0)};
  }

  // The stops of one line in direction 0; `terminal`: the terminal it starts at, or -1.
  std::vector<std::pair<Stop, Stop>> route(int terminal) {
    int x = static_cast<int>(rng_() % kGrid), y = static_cast<int>(rng_() % kGrid);
    if (terminal >= 0) x = terminals_[terminal].x, y = terminals_[terminal].y;
    const int count = 16 + static_cast<int>(rng_() % 32);
    static constexpr int kStepX[] = {0, 1, 0, -1}, kStepY[] = {1, 0, -1, 0};
    int heading = static_cast<int>(rng_() % 4);
    std::vector<std::pair<Stop, Stop>> stops;  // each stop in direction 0 and its counterpart in direction 1
    for (int s = 0; s < count; ++s) {
      const bool avenue = heading % 2 == 0;
      Stop there = stopAt(avenue, x, y);
      // About half the stops of the other direction lie at the block before.
      Stop back = rng_() % 2 ? there
                             : stopAt(avenue, std::clamp(x - kStepX[heading], 0, kGrid - 1),
                                      std::clamp(y - kStepY[heading], 0, kGrid - 1));
      if (s == 0 && terminal >= 0) there.name = back.name = terminals_[terminal].name;
      stops.emplace_back(std::move(there), std::move(back));
      if (rng_() % 8 == 0) heading = (heading + (rng_() % 2 ? 1 : 3)) % 4;  // a turn
      const int nx = x + kStepX[heading], ny = y + kStepY[heading];
      if (nx < 0 || ny < 0 || nx >= kGrid || ny >= kGrid) {
        heading = (heading + 2) % 4;  // the city's edge: back the other way
      }
      x = std::clamp(x + kStepX[heading], 0, kGrid - 1);
      y = std::clamp(y + kStepY[heading], 0, kGrid - 1);
    }
    return stops;
  }

  // Which terminal line `l` starts at, or -1: every fiftieth line at the
  // busiest until it has its lines, one in five at another.
  int terminalOf(int l) {
    if (l % 50 == 7 && terminalLines_[0] < kBusiestLines) return 0;
    if (rng_() % 5) return -1;
    return 1 + static_cast<int>(rng_() % (kHubs - 1));
  }

  std::string lineName() {
    for (;;) {
      std::string name = std::string(anyOf(rng_, kRoutes)) + std::to_string(1 + rng_() % 199);
      if (rng_() % 20 == 0) name += "-SBS";
      if (lineNames_.insert(name).second) return name;
    }
  }

  // One line in both directions; gives its row count.
  size_t addLine(int l, Json& list, Json& timetables) {
    const int terminal = terminalOf(l);
    auto stops = route(terminal);
    // No stop but the busiest terminal gets near its rows: a stop that many
    // lines already pass is left out.
    const auto crowded = [&](const Stop& s) { return s.name != LargeCity::busiestStop() && rowsOf_[s.name] >= 12; };
    std::erase_if(stops, [&](const auto& s) { return crowded(s.first) || crowded(s.second); });
    if (stops.size() < 2) return 0;
    if (terminal >= 0 && stops.front().first.name == terminals_[terminal].name) ++terminalLines_[terminal];
    const std::string code = std::to_string(20000 + l), name = lineName();
    const int64_t headway = 600 + 300 * static_cast<int64_t>(rng_() % 4);
    const auto n = static_cast<int64_t>(stops.size());
    for (int sxx = 0; sxx < 2; ++sxx) {
      Json offsets = Json::array(), departures = Json::array();
      int64_t at = 0;
      for (int64_t i = 0; i < n; ++i) {
        // Direction 1 travels back, its stop orders falling.
        const auto p = static_cast<size_t>(sxx == 0 ? i : n - 1 - i);
        const Stop& s = sxx == 0 ? stops[p].first : stops[p].second;
        ++rowsOf_[s.name];
        list.push_back({{"ZDNAME", s.name},
                        {"ZD", static_cast<int64_t>(p) + 1},
                        {"JD", std::to_string(s.jd)},
                        {"WD", std::to_string(s.wd)},
                        {"XL", code},
                        {"XLMC", name},
                        {"SXX", std::to_string(sxx)}});
        offsets.push_back(at);
        at += 60 + static_cast<int64_t>(rng_() % 60);
      }
      for (int64_t t = 5 * 3600; t < 23 * 3600 + 1800; t += headway) departures.push_back(t);
      timetables.push_back(
          {{"XL", code}, {"SXX", std::to_string(sxx)}, {"offsets", offsets}, {"departures", departures}});
    }
    return 2 * stops.size();
  }

  struct Terminal {
    std::string name;
    int x = 0, y = 0;
  };
  // The grid's south-west corner: north-east of the island.
  static constexpr int64_t kNorth = 40'800'000LL * 6 / 10, kWest = -74'200'000LL * 6 / 10;

  std::mt19937 rng_{86544};
  std::set<std::string> islandRoads_;
  std::vector<std::vector<std::string>> avenues_, streets_;
  std::vector<Terminal> terminals_;
  std::vector<int> terminalLines_;
  std::set<std::string> lineNames_;
  std::map<std::string, int> rowsOf_;  // the rows of each name so far
};

}  // namespace

RealShapedCity LargeCity::write(const std::filesystem::path& dir) {
  const Json stops = readJsonFile(sharedDataDir() / "staten-island-stops.json");
  const Json schedule = readJsonFile(sharedDataDir() / "staten-island-schedule.json");
  Json list = stops.at("list");
  Json lines = schedule.at("lines");
  Generator(stops).addLines(list.size(), list, lines);
  return writeCityFiles(dir, std::move(list), std::move(lines));
}

}  // namespace testsupport
