#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace busdata {

// One stop of a line direction, with its position decoded from the packed
// integers of the stop table.
struct Stop {
  int64_t zd = 0;  // order number of the stop on its line
  std::string name;
  double lat = 0;  // degrees
  double lon = 0;  // degrees
};

// One line in one direction: its stops in travel order (ascending "ZD" for
// direction 0, descending for direction 1) and its weekday timetable.
struct LineDirection {
  int64_t xl = 0;
  int64_t sxx = 0;
  std::string name;
  std::vector<Stop> stops;
  std::vector<int64_t> offsets;     // seconds from the first stop, one per stop
  std::vector<int64_t> departures;  // seconds after midnight of the service day
  bool hasTimetable() const { return !stops.empty() && offsets.size() == stops.size() && stops.size() >= 2; }
};

// The bus network the server stands in for: the stop-table reply exactly as it
// is served, and per line direction the decoded stops and timetable. Loaded
// once at start; read-only afterwards, so any thread may read it.
class TransitData {
 public:
  // Reads both files; throws std::runtime_error with a readable message when a
  // file is missing or not in the expected format.
  static TransitData load(const std::filesystem::path& stopsFile, const std::filesystem::path& scheduleFile);

  // The packed 1/600000-degree coordinate as the app decodes it.
  static double convertCoordinate(int64_t v);

  const std::string& stopTableReply() const { return stopTableReply_; }
  const LineDirection* find(int64_t xl, int64_t sxx) const;
  const std::map<std::pair<int64_t, int64_t>, LineDirection>& lines() const { return lines_; }
  // Mean position of all stops (the city centre of the directory entry).
  double centreLat() const { return centreLat_; }
  double centreLon() const { return centreLon_; }
  // Printable lines about parts of the data that cannot be simulated.
  const std::vector<std::string>& warnings() const { return warnings_; }

 private:
  std::string stopTableReply_;
  std::map<std::pair<int64_t, int64_t>, LineDirection> lines_;
  double centreLat_ = 0, centreLon_ = 0;
  std::vector<std::string> warnings_;
};

}  // namespace busdata
