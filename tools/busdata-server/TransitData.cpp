/*
 * Builds the read-only network model from two JSON files. The stop-table file is kept byte for
 * byte as the reply and also parsed. Each of its rows is filed under its (XL, SXX) pair, and each
 * direction's stops are then put into travel order. The timetable file's offsets and departures
 * are attached to the matching direction. Text fields that should hold integers are checked in
 * full, and JSON parse or shape errors are rethrown as std::runtime_error. A timetable that does
 * not fit its direction only adds a warning.
 */
#include "TransitData.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace busdata {
namespace {

using nlohmann::json;

// Binary mode keeps the bytes unchanged, which matters because the stop table is served exactly as
// read.
std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + p.string());
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The whole text must parse: "12a" fails because `end` stops short, "" fails on the empty check,
// and a value beyond int64_t fails with result_out_of_range. All three throw with the field's
// name.
int64_t integerText(const json& v, const char* what) {
  if (!v.is_string()) throw std::runtime_error(std::string(what) + " is not a text");
  const auto& s = v.get_ref<const std::string&>();
  int64_t out = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  if (ec != std::errc() || end != s.data() + s.size() || s.empty())
    throw std::runtime_error(std::string(what) + " is not a decimal integer: " + s);
  return out;
}

// Accepts a JSON integer or its decimal text; a float, null, object or array throws.
int64_t integerValue(const json& v, const char* what) {
  if (v.is_number_integer()) return v.get<int64_t>();
  if (v.is_string()) return integerText(v, what);
  throw std::runtime_error(std::string(what) + " is not an integer");
}

}  // namespace

// Whole degrees are v / 600000 and the rest is scaled by 100/60. For example, 24312345 gives q 40
// and r 312345, so the result is 40 + 31.2345 / 60 = 40.520575. Integer division truncates toward
// zero, so a negative v gives a negative q and r and a negative result.
double TransitData::convertCoordinate(int64_t v) {
  const int64_t q = v / 600000;
  const int64_t r = v - q * 600000;
  return static_cast<double>(q) + ((static_cast<double>(r) / 1000000.0) * 100.0) / 60.0;
}

// The pointer refers into the map, so it stays valid as long as this object lives; it is nullptr
// for an unknown pair.
const LineDirection* TransitData::find(int64_t xl, int64_t sxx) const {
  auto it = lines_.find({xl, sxx});
  return it == lines_.end() ? nullptr : &it->second;
}

TransitData TransitData::load(const std::filesystem::path& stopsFile, const std::filesystem::path& scheduleFile) {
  TransitData d;
  // The reply text is stored before parsing so that the served bytes are the file's bytes, not a
  // re-serialisation.
  d.stopTableReply_ = readFile(stopsFile);
  json stops;
  json schedule;
  try {
    stops = json::parse(d.stopTableReply_);
    schedule = json::parse(readFile(scheduleFile));
  } catch (const json::exception& e) {
    throw std::runtime_error(std::string("data file is not JSON: ") + e.what());
  }
  // at() and get() throw json::exception for a missing key or wrong type, and these are turned
  // into runtime_error here. The runtime_errors thrown inside this block are not json::exception,
  // so they pass through unchanged.
  try {
    if (!stops.is_object() || !stops.contains("list") || !stops["list"].is_array())
      throw std::runtime_error(stopsFile.string() + ": no \"list\" array");
    double sumLat = 0, sumLon = 0;
    size_t count = 0;
    for (const auto& row : stops["list"]) {
      if (!row.is_object()) throw std::runtime_error("stop row is not an object");
      Stop s;
      s.zd = integerValue(row.at("ZD"), "ZD");
      s.name = row.at("ZDNAME").get<std::string>();
      s.lon = convertCoordinate(integerText(row.at("JD"), "JD"));
      s.lat = convertCoordinate(integerText(row.at("WD"), "WD"));
      const int64_t xl = integerText(row.at("XL"), "XL");
      const int64_t sxx = integerText(row.at("SXX"), "SXX");
      // operator[] creates the direction on its first row. Its name comes from the first row that
      // carries a text XLMC.
      auto& line = d.lines_[{xl, sxx}];
      line.xl = xl;
      line.sxx = sxx;
      if (line.name.empty() && row.contains("XLMC") && row["XLMC"].is_string())
        line.name = row["XLMC"].get<std::string>();
      line.stops.push_back(std::move(s));
      sumLat += line.stops.back().lat;
      sumLon += line.stops.back().lon;
      ++count;
    }
    // With an empty list the centre stays at 0, 0.
    if (count > 0) {
      d.centreLat_ = sumLat / static_cast<double>(count);
      d.centreLon_ = sumLon / static_cast<double>(count);
    }
    // stable_sort keeps the file's row order among stops with the same ZD.
    for (auto& [key, line] : d.lines_) {
      // Travel order: ascending stop order for direction 0, descending otherwise.
      std::stable_sort(line.stops.begin(), line.stops.end(),
                       [&](const Stop& a, const Stop& b) { return line.sxx == 0 ? a.zd < b.zd : a.zd > b.zd; });
    }

    if (!schedule.is_object() || !schedule.contains("lines") || !schedule["lines"].is_array())
      throw std::runtime_error(scheduleFile.string() + ": no \"lines\" array");
    // A later entry for the same direction overwrites the offsets and departures of an earlier
    // one.
    for (const auto& entry : schedule["lines"]) {
      const int64_t xl = integerValue(entry.at("XL"), "XL");
      const int64_t sxx = integerValue(entry.at("SXX"), "SXX");
      auto it = d.lines_.find({xl, sxx});
      if (it == d.lines_.end()) {
        d.warnings_.push_back("timetable of line " + std::to_string(xl) + " direction " + std::to_string(sxx) +
                              " has no stops; ignored");
        continue;
      }
      auto& line = it->second;
      line.offsets = entry.at("offsets").get<std::vector<int64_t>>();
      line.departures = entry.at("departures").get<std::vector<int64_t>>();
      // Departures are sorted and always kept. Offsets must be non-decreasing (equal neighbours
      // pass is_sorted) and one per stop; otherwise they are cleared, so hasTimetable() is false
      // for that direction.
      std::sort(line.departures.begin(), line.departures.end());
      const bool rising = std::is_sorted(line.offsets.begin(), line.offsets.end());
      if (line.offsets.size() != line.stops.size() || !rising) {
        d.warnings_.push_back("timetable of line " + std::to_string(xl) + " direction " + std::to_string(sxx) +
                              " does not fit its " + std::to_string(line.stops.size()) + " stops; no buses");
        line.offsets.clear();
      }
    }
  } catch (const json::exception& e) {
    throw std::runtime_error(std::string("data file has an unexpected shape: ") + e.what());
  }
  return d;
}

}  // namespace busdata
