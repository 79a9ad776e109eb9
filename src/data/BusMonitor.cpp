/*
 * Fetches bus positions and arrival summaries over HTTP and places each bus between two stops of a
 * line. getBusList posts the line code and direction, then placeBuses reads the reply array. It
 * maps each bus's passStation to a pair of neighbouring stations by direction, measures how far
 * along it is with getDistance, and inserts it through insertAlongDirection to keep the list in
 * travel order. getDistance is a haversine over the sphere radius picks. Buses without a pass
 * station or coordinates are logged and skipped.
 */
#include "data/BusMonitor.h"

#include <algorithm>
#include <cmath>

#include "data/server/DBHandler.h"
#include "data/server/JsonReply.h"
#include "platform/core/Console.h"
#include "platform/core/DeviceId.h"
#include "platform/core/Utf8.h"
#include "platform/net/HttpClient.h"

namespace data {
namespace {

// The coordinates read from one reply element; absent when unusable.
std::optional<double> coordinate(const nlohmann::json& element, const char* key) {
  // The value is read as text and then converted; a failure at either step leaves the coordinate
  // absent.
  auto t = JsonReply::text(element, key);
  if (!t) return std::nullopt;
  return JsonReply::doubleValue(*t);
}

// Needs leftStation set, which placeBuses always does. For sxx 1 the list runs by descending stop
// and for sxx 0 by ascending stop; equal stops go after the ones already there, and any other sxx
// is appended. Example: with sxx 0 and stops 2 and 5 listed, a bus at 4 goes before 5.
void insertAlongDirection(std::vector<BusBean>& list, BusBean bus) {
  const int64_t k = *bus.leftStation;
  auto at = list.end();
  if (bus.sxx == 1) {
    at = std::find_if(list.begin(), list.end(), [&](const BusBean& b) { return *b.leftStation < k; });
  } else if (bus.sxx == 0) {
    at = std::find_if(list.begin(), list.end(), [&](const BusBean& b) { return *b.leftStation > k; });
  }
  list.insert(at, std::move(bus));
}
}  // namespace

double BusMonitor::radius(GaussSphere sphere) {
  switch (sphere) {
    case GaussSphere::Beijing54: return 6378245.0;
    case GaussSphere::Xian80: return 6378140.0;
    // WGS84, and any value outside the three named, falls through to the WGS84 radius.
    case GaussSphere::WGS84: break;
  }
  return 6378137.0;
}

std::string BusMonitor::gen_uuid() { return platform::DeviceId::vendorIdentifier(); }

double BusMonitor::getDistance(double lng1, double lat1, double lng2, double lat2, GaussSphere sphere) {
  // The servers' distances use pi as 3.14159; keep it so that ours agree.
  auto rad = [](double deg) { return deg * 3.14159 / 180.0; };
  const double phi1 = rad(lat1), phi2 = rad(lat2), l1 = rad(lng1), l2 = rad(lng2);
  const double s1 = std::sin((phi1 - phi2) / 2), s2 = std::sin((l1 - l2) / 2);
  const double a = s1 * s1 + std::cos(phi1) * std::cos(phi2) * s2 * s2;
  // c is the haversine central angle; the distance is radius times c, rounded to four decimals.
  const double c = 2 * std::asin(std::sqrt(a));
  return std::round(radius(sphere) * c * 10000) / 10000;
}

std::vector<BusBean> BusMonitor::getBusList(const std::string& url, const LineBean& line, const std::string& imei,
                                            bool* timedOut) {
  if (timedOut) *timedOut = false;
  // Both values go into the request body; without either, nothing is asked and the list is empty.
  if (!line.lineCode || !line.sxx) return {};
  const std::string body =
      "lineCode=" + std::to_string(*line.lineCode) + "&sxx=" + std::to_string(*line.sxx) + "&IMEI=" + imei;
  platform::HttpClient::Failure failure;
  auto reply = platform::HttpClient::post(url, body, DBHandler::longTimeout(), &failure);
  // Only a time-out sets the flag, so a caller can tell it apart from other failures, which also
  // give an empty list.
  if (timedOut) *timedOut = failure == platform::HttpClient::Failure::TimedOut;
  if (!reply || reply->empty()) return {};
  return placeBuses(*reply, line);
}

std::vector<BusBean> BusMonitor::placeBuses(const std::string& body, const LineBean& line) {
  auto json = JsonReply::parse(body);
  if (!json || !json->is_array()) return {};
  const auto& stations = line.stations;
  const int64_t n = static_cast<int64_t>(stations.size());
  std::vector<BusBean> result;
  for (const auto& element : *json) {
    auto p = JsonReply::integer(element, "passStation");
    if (!p) {
      platform::Console::print("getBusList: bus without passStation skipped");
      continue;
    }
    BusBean bus;
    bus.busCode = JsonReply::integer(element, "busCode");
    bus.sxx = JsonReply::integer(element, "sxx");
    bus.lineId = JsonReply::integer(element, "lineCode");
    bus.lat = coordinate(element, "lat");
    bus.lng = coordinate(element, "lon");

    // The pair of stops the bus travels between, by its own direction.
    int64_t k = 0, passed = 0, next = 0;
    if (bus.sxx == 0) {
      // Example: a passStation of 0 or 1 gives k=1, between stations 0 and 1; k at or beyond n has
      // no next station and the bus is skipped.
      k = *p >= 1 ? *p : 1;
      if (k >= n) continue;
      passed = k - 1;
      next = k;
    } else {
      // Any sxx other than 0 counts stations from the end. With n=10 and p=3: k=3, passed=7,
      // next=8; p=12 is clamped to k=10, giving stations 0 and 1; p<=1 is skipped.
      if (*p <= 1 || n < 2) continue;
      k = std::min(*p, n);
      passed = n - k;
      next = n - k + 1;
    }
    const StationBean& from = stations[static_cast<size_t>(passed)];
    const StationBean& to = stations[static_cast<size_t>(next)];
    if (!bus.lat || !bus.lng || !from.lat || !from.lng || !to.lat || !to.lng) {
      platform::Console::print("getBusList: bus without position skipped");
      continue;
    }
    double progress = 0.0;
    // When the from station's distance is exactly 0, progress stays 0 without measuring.
    if (!(from.distance && *from.distance == 0.0)) {
      const double d1 = getDistance(*bus.lng, *bus.lat, *from.lng, *from.lat);
      const double d2 = getDistance(*bus.lng, *bus.lat, *to.lng, *to.lat);
      // Two stops at one place leave no way between them: the bus is at the first.
      progress = (d1 + d2) > 0 ? std::fabs(d1 / (d1 + d2)) : 0.0;
    }
    bus.leftDistance = progress;
    // leftStation keeps k, the clamped passStation, not the index of the from station.
    bus.leftStation = k;
    insertAlongDirection(result, std::move(bus));
  }
  return result;
}

std::optional<std::string> BusMonitor::getSumComeTime_lineCode_sxx_staId(const std::string& url, int64_t lineCode,
                                                                         int64_t sxx, int64_t staId) {
  const std::string body =
      "xl=" + std::to_string(lineCode) + "&sxx=" + std::to_string(sxx) + "&zd=" + std::to_string(staId);
  auto reply = platform::HttpClient::post(url, body, DBHandler::longTimeout());
  if (!reply) {
    platform::Console::print("getSumComeTime http request failed!");
    return std::nullopt;
  }
  // An empty reply gives none without a log line; text that is not valid UTF-8 is logged and
  // rejected; otherwise the raw text is returned unparsed.
  if (reply->empty()) return std::nullopt;
  if (!platform::Utf8::isValid(*reply)) {
    platform::Console::print("getSumComeTime data serialization failed!");
    return std::nullopt;
  }
  return *reply;
}

}  // namespace data
