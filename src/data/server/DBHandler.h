#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "data/records/AdvertBean.h"
#include "data/records/BusTime.h"
#include "data/records/InterfaceBean.h"
#include "data/records/LineBean.h"
#include "data/records/NoticeBean.h"
#include "data/records/SwitchCity.h"
#include "data/records/ZDXX.h"
#include "data/server/StopTableReader.h"
#include "platform/core/Clock.h"

namespace data {

// Client of the bus-data servers: the city directory, a city's query service
// (stop-table version, stop table, home-screen menu and adverts) and the
// departure times of its real-time service. Each request is one synchronous
// POST on the caller's thread; any failure gives the operation's empty result
// and its console line. Holds no state: any number may exist, on any thread.
// Only getInterface writes shared state (ConstData's advert fields).
class DBHandler {
 public:
  // Configuration keys of the two request time-outs in seconds: 6 (the
  // directory, the version, the menu) and 10 (the stop table and the
  // real-time service) unless set otherwise.
  static constexpr const char* kShortTimeoutKey = "BUSRIDER_SHORT_TIMEOUT";
  static constexpr const char* kLongTimeoutKey = "BUSRIDER_LONG_TIMEOUT";
  static platform::Seconds shortTimeout();
  static platform::Seconds longTimeout();

  // The stop-table data version; 0 when none was obtained.
  int64_t getVersion(const std::string& url) const;
  // The city directory in reply order; empty when none was obtained.
  std::vector<SwitchCity> getCityList(const std::string& url) const;
  // 1/600000-degree packed units to decimal degrees.
  static double convertCoordinate(int64_t value);
  // The stop table in reply order; empty when none was obtained.
  std::vector<ZDXX> getResult(const std::string& url) const;
  // The two halves of getResult, for a caller that stores the stops as they
  // are read instead of holding them all: the request (absent when no reply
  // body came, with the failure line, or when it is empty) ...
  std::optional<std::string> getResultReply(const std::string& url) const;
  // ... and the reading of the reply into `sink`; false, with the parse
  // error line, when the reply is not a JSON object or array (what the sink
  // received is then void). Says how many stops were skipped. The reply is
  // used up: the memory of what lies behind the reading is given back as it
  // goes on, so that a large reply and what is made of it are not held at once.
  // The reading runs on a thread of its own; `alongside`, when given, hears
  // the same stops on another (StopTableReadAhead).
  static bool readResult(std::string&& reply, StopTableReader::Sink& sink, StopTableReader::Sink* alongside = nullptr);
  // The departure-time text of a line direction; absent when none came.
  std::optional<std::string> getDepartTime(const std::string& url, const LineBean& line) const;
  // First and last departures of a line direction (unused by the app).
  std::vector<BusTime> getIOSLineFirstLastStation(const std::string& url, const LineBean& line) const;
  // Notices appended to `list`; the "IsEnd" text (unused by the app).
  std::optional<std::string> getNotice(const std::string& url, int64_t b, int64_t len,
                                       std::vector<NoticeBean>& list) const;
  // The menu entries; absent when no usable reply came. Refills ConstData's
  // advert map and version flags from the reply.
  std::optional<std::vector<std::shared_ptr<InterfaceBean>>> getInterface(const std::string& url,
                                                                          int64_t storedAdVersion) const;
  // One advert object of the menu reply.
  static std::shared_ptr<AdvertBean> parseAdvert(const nlohmann::json& advert);
};

}  // namespace data
