#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/records/BusBean.h"
#include "data/records/LineBean.h"

namespace data {

// Everything about live buses: the device identifier sent with every
// bus-position request, the bus positions of one line direction placed
// between its stops, the arrival text of a stop, and great-circle distances.
// Stateless class operations; any thread (the requests block their caller).
class BusMonitor {
 public:
  // The earth radius a distance is measured on.
  enum class GaussSphere { Beijing54 = 0, Xian80 = 1, WGS84 = 2 };
  static double radius(GaussSphere sphere);

  // The device identifier ("IMEI" of the bus-position requests).
  static std::string gen_uuid();

  // POSTs "lineCode=..&sxx=..&IMEI=.." to `url` (the real-time base) and
  // places each reported bus between two stops of `line`, ordered along the
  // direction. Empty on any failure; prints only for a reply that is not JSON
  // and for elements it has to skip. `timedOut`, when given, tells whether
  // the service let the request time out (a caller polling many lines stops
  // there rather than wait out each one).
  static std::vector<BusBean> getBusList(const std::string& url, const LineBean& line, const std::string& imei,
                                         bool* timedOut = nullptr);

  // The arrival text of one stop ("/SumComeTime"); absent when none came.
  static std::optional<std::string> getSumComeTime_lineCode_sxx_staId(const std::string& url, int64_t lineCode,
                                                                      int64_t sxx, int64_t staId);

  // Great-circle distance in metres, to 1/10000 m, between (lng1, lat1) and
  // (lng2, lat2) in degrees.
  static double getDistance(double lng1, double lat1, double lng2, double lat2,
                            GaussSphere sphere = GaussSphere::WGS84);

  // Places the buses of one parsed reply on `line` (the part of getBusList
  // after the request; the body is the raw reply).
  static std::vector<BusBean> placeBuses(const std::string& body, const LineBean& line);
};

}  // namespace data
