#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/store/StopIndex.h"
#include "platform/map/TransitNetwork.h"

namespace platform::sql {
class Connection;
}

namespace trip {

// The current city as the on-device map kit sees it: its stops (one place
// per stop name and spot: the rows of a name within kSameStopRadius of the
// first one of a spot, at their mean coordinate, with the lines that stop
// there as the address), the places of the city's optional place list, and
// the journeys between two stops: the plans of the station-mode transfer
// search (TransferSearch on the store's StopIndex) laid on the stops of their lines with coordinates.
//
// Immutable once built from one read of the stop table; any thread may ask
// it. Shared by std::shared_ptr (see DeviceMapKit).
class CityTransitNetwork : public platform::map::TransitNetwork {
 public:
  static constexpr double kSameStopRadius = 300;  // metres

  // Reads the stop table through `db` (under its lock) and keeps `index`,
  // the search core over the same table; `placeList` is added after the stops.
  static std::shared_ptr<const CityTransitNetwork> build(platform::sql::Connection& db,
                                                         std::shared_ptr<const data::StopIndex> index,
                                                         std::vector<platform::map::CityPlace> placeList);

  // A place list file: a JSON array of {"name", "lat", "lng", "address"
  // (optional)}; entries without a name or a coordinate in range are left
  // out. A file that cannot be read or parsed gives no places and one
  // console line.
  static std::vector<platform::map::CityPlace> readPlaceList(const std::filesystem::path& file);

  // The name a line is shown by: its own name with "路" after it when it
  // has none anywhere, as the station-mode list of plans shows it.
  static std::string lineTitle(const std::string& lineName);

  const std::vector<platform::map::CityPlace>& places() const override { return places_; }
  std::vector<platform::map::TransitJourney> journeys(const std::string& board,
                                                      const std::string& alight) const override;

  // The stop index of the table it was built from.
  const std::shared_ptr<const data::StopIndex>& index() const { return index_; }

 private:
  struct Stop {
    int64_t zd = 0;
    std::string name;
    platform::map::Coordinate2D location;
  };
  // A line in one direction: its stops in travel order.
  struct Direction {
    std::string lineName;
    std::vector<Stop> stops;
  };
  using Key = std::pair<int64_t, int64_t>;  // (line, sxx)

  // The ride on `key` from a stop named `from` (or the stop of order
  // `fromZd`) to the next stop named `to` (or of order `toZd`) after it;
  // false when the line does not ride that way.
  bool ride(const Key& key, const std::string& from, std::optional<int64_t> fromZd, const std::string& to,
            std::optional<int64_t> toZd, platform::map::TransitRide& out) const;

  std::shared_ptr<const data::StopIndex> index_;
  std::vector<platform::map::CityPlace> places_;
  std::map<Key, Direction> directions_;
};

}  // namespace trip
