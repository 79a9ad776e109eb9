#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace data {

struct LineBean;

// One stop of a line in one direction, as the stops-of-a-line query fills it.
// A plain value: copies share nothing.
struct StationBean {
  std::optional<std::string> gid;    // never filled
  std::optional<int64_t> stationId;  // the stop's order `zd` on the line
  std::optional<std::string> stationName;
  std::optional<int64_t> sxx;         // direction, 0 or 1
  std::optional<double> lat;          // latitude in degrees (`wd`)
  std::optional<double> lng;          // longitude in degrees (`jd`)
  std::optional<double> distance;     // metres from the previous stop; 0 for the first
  std::vector<LineBean> busLineList;  // never filled
};

}  // namespace data

// A stop's line list holds complete lines: users of StationBean get LineBean too.
#include "data/records/LineBean.h"
