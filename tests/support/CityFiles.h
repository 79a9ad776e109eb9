#pragma once

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "RealShapedCity.h"
#include "platform/core/AppFolders.h"

namespace testsupport {

// The JSON files of the made-up cities, read and written with their keys in
// the order of the shared files. Throw std::runtime_error when a file cannot
// be read or written.
using OrderedJson = nlohmann::ordered_json;

inline OrderedJson readJsonFile(const std::filesystem::path& file) {
  const auto text = platform::AppFolders::readFile(file);
  if (!text) throw std::runtime_error("cannot read " + file.string());
  return OrderedJson::parse(*text);
}

inline void writeJsonFile(const std::filesystem::path& file, const OrderedJson& j) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << j.dump();
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

// Writes a city's stop table (the rows of the query service's reply) and
// timetable (its lines) into `dir`, made when missing, as "stops.json" and
// "schedule.json".
inline RealShapedCity writeCityFiles(const std::filesystem::path& dir, OrderedJson list, OrderedJson lines) {
  std::filesystem::create_directories(dir);
  RealShapedCity city;
  city.stopsFile = dir / "stops.json";
  city.scheduleFile = dir / "schedule.json";
  city.rows = list.size();
  writeJsonFile(city.stopsFile, OrderedJson{{"list", std::move(list)}});
  writeJsonFile(city.scheduleFile, OrderedJson{{"lines", std::move(lines)}});
  return city;
}

}  // namespace testsupport
