/*
 * Builds the city's network from one ordered read of the ZD_XX stop table. Each named row with an
 * in-range coordinate joins a per-name spot. Rows with an integer line, order and direction 0 or 1
 * are also appended to that line direction's stop list. Directions are then sorted into travel
 * order, and spots become places at their mean coordinate, followed by the place list. journeys
 * runs TransferSearch over the kept StopIndex and lays each plan on the direction lists through
 * ride, dropping any plan whose rides cannot be found.
 */
#include "trip/planner/CityTransitNetwork.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/core/AppFolders.h"
#include "platform/core/Console.h"
#include "platform/map/DeviceMapService.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Statement.h"
#include "trip/planner/TransferSearch.h"

namespace trip {

using platform::map::CityPlace;
using platform::map::Coordinate2D;
using platform::map::DeviceMapService;
using platform::map::RideStop;
using platform::map::TransitJourney;
using platform::map::TransitRide;

namespace {

constexpr const char* kRoad = "路";

// The rows of one stop name that lie together, as they are read.
struct Spot {
  // The first row's coordinate; later rows are measured against it, not against the running mean,
  // so a spot's reach never drifts.
  Coordinate2D seed;
  double latitude = 0, longitude = 0;
  int count = 0;
  std::vector<std::string> lines;
};

// Rejects NaN, infinities and out-of-range values; used for both table rows and place list
// entries.
bool inRange(double lat, double lng) {
  return std::isfinite(lat) && std::isfinite(lng) && std::fabs(lat) <= 90 && std::fabs(lng) <= 180;
}

}  // namespace

std::string CityTransitNetwork::lineTitle(const std::string& lineName) {
  // A name already holding the character anywhere is kept, otherwise it is appended: "12" gives
  // "12路", and an empty name gives the character alone.
  return lineName.find(kRoad) == std::string::npos ? lineName + kRoad : lineName;
}

std::shared_ptr<const CityTransitNetwork> CityTransitNetwork::build(platform::sql::Connection& db,
                                                                    std::shared_ptr<const data::StopIndex> index,
                                                                    std::vector<CityPlace> placeList) {
  auto net = std::shared_ptr<CityTransitNetwork>(new CityTransitNetwork());
  net->index_ = std::move(index);

  std::vector<std::string> names;  // in order of first appearance
  std::unordered_map<std::string, std::vector<Spot>> spots;
  std::vector<std::pair<std::string, size_t>> spotOrder;  // (name, spot) in order of first appearance
  {
    auto st = db.prepare("SELECT line, lineName, zd, zdname, sxx, jd, wd FROM ZD_XX ORDER BY rowid");
    while (st.step()) {
      if (st.isNull(3) || st.isNull(5) || st.isNull(6)) continue;
      const std::string name = st.text(3);
      const Coordinate2D at{st.real(6), st.real(5)};
      if (name.empty() || !inRange(at.latitude, at.longitude)) continue;
      const std::string lineName = st.text(1);
      auto& list = spots[name];
      // The first spot in list order whose seed lies within kSameStopRadius: with rows 200 m and
      // 500 m from the first seed, the first joins it and the second starts a new spot.
      auto spot = std::find_if(list.begin(), list.end(), [&](const Spot& s) {
        return DeviceMapService::distance(s.seed, at) <= kSameStopRadius;
      });
      if (spot == list.end()) {
        // Records (name, index) so places come out in order of first appearance across all names.
        spotOrder.emplace_back(name, list.size());
        list.push_back(Spot{at});
        spot = list.end() - 1;
      }
      spot->latitude += at.latitude;
      spot->longitude += at.longitude;
      ++spot->count;
      const std::string title = lineTitle(lineName);
      // Empty line names add nothing; titles are kept once per spot.
      if (!lineName.empty() && std::find(spot->lines.begin(), spot->lines.end(), title) == spot->lines.end())
        spot->lines.push_back(title);

      // The rows that can be ridden: an integer line, order and direction 0 or 1.
      if (st.isNull(0) || st.isNull(2) || st.isNull(4)) continue;
      const int64_t sxx = st.int64(4);
      if (sxx != 0 && sxx != 1) continue;
      // operator[] creates the direction on first use; its lineName comes from its first rideable
      // row.
      auto& direction = net->directions_[{st.int64(0), sxx}];
      if (direction.stops.empty()) direction.lineName = lineName;
      direction.stops.push_back(Stop{st.int64(2), name, at});
    }
  }
  for (auto& [key, direction] : net->directions_) {
    // Travel order: ascending stop order in direction 0, descending in 1;
    // equal orders keep table order.
    const bool down = key.second == 1;
    // Stable, so equal orders stay in table order; in direction 1 the orders 3,1,2 become 3,2,1.
    std::stable_sort(direction.stops.begin(), direction.stops.end(),
                     [down](const Stop& a, const Stop& b) { return down ? a.zd > b.zd : a.zd < b.zd; });
  }
  for (const auto& [name, i] : spotOrder) {
    const Spot& s = spots[name][i];
    std::string address;
    for (const auto& line : s.lines) address += (address.empty() ? "" : ";") + line;
    // count is at least 1, since a spot is created only when a row joins it.
    net->places_.push_back(CityPlace{name, address, {s.latitude / s.count, s.longitude / s.count}, true});
  }
  for (auto& place : placeList) net->places_.push_back(std::move(place));
  return net;
}

std::vector<CityPlace> CityTransitNetwork::readPlaceList(const std::filesystem::path& file) {
  std::vector<CityPlace> out;
  const auto bytes = platform::AppFolders::readFile(file);
  // Parsing without exceptions yields a discarded value on bad JSON, and a file that cannot be
  // read yields one too, so both reach the not-an-array branch.
  nlohmann::json doc =
      bytes ? nlohmann::json::parse(*bytes, nullptr, false) : nlohmann::json(nlohmann::json::value_t::discarded);
  if (!doc.is_array()) {
    platform::Console::print("place list unreadable: " + file.filename().string());
    return out;
  }
  for (const auto& entry : doc) {
    if (!entry.is_object()) continue;
    auto name = entry.find("name");
    auto lat = entry.find("lat");
    auto lng = entry.find("lng");
    if (name == entry.end() || !name->is_string() || name->get<std::string>().empty()) continue;
    if (lat == entry.end() || lng == entry.end() || !lat->is_number() || !lng->is_number()) continue;
    // get<double> also accepts integer JSON numbers.
    const double la = lat->get<double>(), lo = lng->get<double>();
    if (!inRange(la, lo)) continue;
    auto address = entry.find("address");
    out.push_back(CityPlace{name->get<std::string>(),
                            address != entry.end() && address->is_string() ? address->get<std::string>() : "",
                            {la, lo},
                            false});
  }
  return out;
}

bool CityTransitNetwork::ride(const Key& key, const std::string& from, std::optional<int64_t> fromZd,
                              const std::string& to, std::optional<int64_t> toZd, TransitRide& out) const {
  auto it = directions_.find(key);
  if (it == directions_.end()) return false;
  const auto& stops = it->second.stops;
  auto is = [](const Stop& s, const std::string& name, std::optional<int64_t> zd) {
    return s.name == name && (!zd || s.zd == *zd);
  };
  // The shortest ride: for every alighting stop, the nearest boarding before it.
  std::optional<std::pair<size_t, size_t>> best;
  // Starts at 1 because the stop at index 0 has no earlier boarding.
  for (size_t j = 1; j < stops.size(); ++j) {
    if (!is(stops[j], to, toZd)) continue;
    // Walks back to the nearest boarding and stops there; the smallest span wins, and ties keep
    // the earlier j. With stops A,B,A,C,C from A to C, j=3 gives (2,3) and j=4 gives (2,4), so
    // (2,3) is kept.
    for (size_t i = j; i-- > 0;) {
      if (!is(stops[i], from, fromZd)) continue;
      if (!best || j - i < best->second - best->first) best = {{i, j}};
      break;
    }
  }
  if (!best) return false;
  // The terminal is the direction's last stop, wherever the ride ends.
  out.terminal = stops.back().name;
  out.stops.clear();
  // Both boarding and alighting stops are included.
  for (size_t k = best->first; k <= best->second; ++k) out.stops.push_back(RideStop{stops[k].name, stops[k].location});
  return true;
}

std::vector<TransitJourney> CityTransitNetwork::journeys(const std::string& board, const std::string& alight) const {
  std::vector<TransitJourney> out;
  // Without an index there is nothing to search, so the result is empty.
  if (!index_) return out;
  for (const auto& plan : TransferSearch(*index_).run(board, alight)) {
    if (!plan.lineCode || !plan.sxx) continue;
    TransitJourney journey;
    TransitRide first;
    first.lineTitle = lineTitle(plan.lineName.value_or(""));
    const Key firstKey{*plan.lineCode, *plan.sxx};
    if (plan.passStation.empty()) {
      if (!ride(firstKey, board, std::nullopt, alight, std::nullopt, first)) continue;
      journey.rides.push_back(std::move(first));
    } else {
      // Only the first change station is laid out.
      const auto& next = plan.passStation.front();
      const std::string change = plan.zdname.value_or("");
      TransitRide second;
      second.lineTitle = lineTitle(next.lineName.value_or(""));
      if (!next.lineCode || !next.sxx) continue;
      // The change is pinned by stop order on both legs (plan.zd, then next.zd), so a different
      // stop of the same name on either line is not taken.
      if (!ride(firstKey, board, std::nullopt, change, plan.zd, first)) continue;
      if (!ride({*next.lineCode, *next.sxx}, change, next.zd, alight, std::nullopt, second)) continue;
      journey.rides.push_back(std::move(first));
      journey.rides.push_back(std::move(second));
    }
    // A journey is added only when every one of its rides was found.
    out.push_back(std::move(journey));
  }
  return out;
}

}  // namespace trip
