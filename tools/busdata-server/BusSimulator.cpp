#include "BusSimulator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace busdata {

std::string BusSimulator::clockText(int64_t seconds) {
  int64_t s = seconds % kDay;
  if (s < 0) s += kDay;
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d:%02d", static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60));
  return buf;
}

std::vector<BusPosition> BusSimulator::positions(int64_t xl, int64_t sxx, double timeOfDay) const {
  std::vector<BusPosition> out;
  const LineDirection* line = data_.find(xl, sxx);
  if (line == nullptr || !line->hasTimetable()) return out;
  const size_t n = line->stops.size();
  const double total = static_cast<double>(line->offsets.back());
  for (size_t trip = 0; trip < line->departures.size(); ++trip) {
    const int64_t dep = line->departures[trip];
    // The same clock reading also stands for the previous service day's
    // small hours, where trips that left before midnight still run.
    for (double shift : {0.0, static_cast<double>(kDay)}) {
      const double elapsed = timeOfDay + shift - static_cast<double>(dep);
      if (elapsed < 0 || elapsed >= total) continue;
      auto next = std::upper_bound(line->offsets.begin(), line->offsets.end(), elapsed,
                                   [](double e, int64_t o) { return e < static_cast<double>(o); });
      const size_t i = static_cast<size_t>(next - line->offsets.begin()) - 1;  // 0 <= i <= n-2
      const double span = static_cast<double>(line->offsets[i + 1] - line->offsets[i]);
      const double f = span > 0 ? (elapsed - static_cast<double>(line->offsets[i])) / span : 0.0;
      const Stop& a = line->stops[i];
      const Stop& b = line->stops[i + 1];
      BusPosition p;
      p.busCode = xl * 1000 + sxx * 500 + static_cast<int64_t>(trip) + 1;
      // The app counts direction 0 from the front of its stop list and any
      // other direction from the back, so both get the ascending rank.
      p.passStation = sxx == 0 ? static_cast<int64_t>(i) + 1 : static_cast<int64_t>(n - i);
      p.travelIndex = i;
      p.progress = f;
      p.lat = a.lat + (b.lat - a.lat) * f;
      p.lon = a.lon + (b.lon - a.lon) * f;
      p.departure = dep;
      out.push_back(p);
    }
  }
  return out;
}

std::optional<std::string> BusSimulator::departText(int64_t xl, int64_t sxx) const {
  const LineDirection* line = data_.find(xl, sxx);
  if (line == nullptr || line->departures.empty()) return std::nullopt;
  return clockText(line->departures.front()) + "-" + clockText(line->departures.back());
}

std::string BusSimulator::arrivalText(int64_t xl, int64_t sxx, int64_t zd, double timeOfDay) const {
  const LineDirection* line = data_.find(xl, sxx);
  if (line == nullptr) return "暂无本站到站信息";
  auto stop = std::find_if(line->stops.begin(), line->stops.end(), [&](const Stop& s) { return s.zd == zd; });
  if (stop == line->stops.end()) return "暂无本站到站信息";
  if (!line->hasTimetable()) return "暂无车辆信息";
  const size_t j = static_cast<size_t>(stop - line->stops.begin());
  const double atStop = static_cast<double>(line->offsets[j]);

  // The nearest bus on the road that has not yet reached the stop.
  std::optional<double> eta;
  size_t stopsAway = 0;
  for (const auto& p : positions(xl, sxx, timeOfDay)) {
    if (p.travelIndex >= j) continue;
    double elapsed = timeOfDay - static_cast<double>(p.departure);
    if (elapsed < 0) elapsed += kDay;
    const double e = atStop - elapsed;
    if (!eta || e < *eta) {
      eta = e;
      stopsAway = j - p.travelIndex;
    }
  }
  auto minutes = [](double s) { return static_cast<int64_t>(std::ceil(s / 60.0)); };
  if (eta) {
    if (*eta < 60) return "最近一辆车距本站还有" + std::to_string(stopsAway) + "站，即将到站";
    return "最近一辆车距本站还有" + std::to_string(stopsAway) + "站，约" + std::to_string(minutes(*eta)) + "分钟到达";
  }
  // The next trip to leave; after midnight the previous service day's late
  // trips (departures above one day) come first.
  std::optional<double> wait;
  int64_t next = 0;
  for (int64_t dep : line->departures) {
    for (double d : {static_cast<double>(dep), static_cast<double>(dep - kDay)}) {
      if (d >= timeOfDay && (!wait || d - timeOfDay < *wait)) {
        wait = d - timeOfDay;
        next = dep;
      }
    }
  }
  if (!wait) return "今日已无开往本站的车辆";
  return "下一班车" + clockText(next) + "从始发站发车，约" +
         std::to_string(std::max<int64_t>(1, minutes(*wait + atStop))) + "分钟后到达本站";
}

}  // namespace busdata
