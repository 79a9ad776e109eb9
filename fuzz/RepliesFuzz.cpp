// Every reader of a bus-data server reply, fed with whatever bytes the server
// might send: the first byte picks the request, the rest is the reply body.
// Nothing may crash, and what comes out must make sense to its callers.
#include <algorithm>
#include <cstdint>

#include "FakeHttpClient.h"
#include "FuzzInput.h"
#include "data/BusMonitor.h"
#include "data/ConstData.h"
#include "data/server/DBHandler.h"
#include "platform/core/Console.h"
#include "platform/core/Utf8.h"

using namespace data;

namespace {

// A line of ten stops going east, for placing buses.
LineBean tenStops() {
  LineBean line;
  line.lineCode = 100;
  line.sxx = 0;
  for (int i = 0; i < 10; ++i) {
    StationBean s;
    s.stationId = i + 1;
    s.stationName = "S" + std::to_string(i);
    s.lat = 40.6;
    s.lng = -74.1 + 0.01 * i;
    s.distance = i == 0 ? 0.0 : 840.0;
    line.stations.push_back(s);
  }
  return line;
}

void checkBuses(const std::vector<BusBean>& buses, const LineBean& line) {
  const auto n = static_cast<int64_t>(line.stations.size());
  int64_t last = 0;
  for (const auto& b : buses) {
    FUZZ_CHECK(b.leftStation && b.leftDistance);
    FUZZ_CHECK(*b.leftStation >= 1 && *b.leftStation <= n);
    FUZZ_CHECK(*b.leftDistance >= 0.0 && *b.leftDistance <= 1.0);
    if (b.sxx == 0) {
      FUZZ_CHECK(*b.leftStation >= last);
      last = *b.leftStation;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static platform::ConsoleCapture quiet;
  quiet.clear();
  const std::string body(fuzzBytes(data + 1, size - 1));
  setNextReply(body);
  const DBHandler handler;
  const std::string url = "http://127.0.0.1:7080/x";
  LineBean line = tenStops();
  switch (data[0] % 10) {
    case 0: handler.getVersion(url); break;
    case 1:
      for (const auto& c : handler.getCityList(url)) FUZZ_CHECK(c.cityName.has_value());
      break;
    case 2:
      // The required values are there; a line or direction that is no
      // integer is absent (the city manager leaves such stops out).
      for (const auto& z : handler.getResult(url)) FUZZ_CHECK(z.zdname && z.zd && z.jd && z.wd);
      break;
    case 3:
      if (auto text = handler.getDepartTime(url, line)) FUZZ_CHECK(platform::Utf8::isValid(*text) && *text == body);
      break;
    case 4: handler.getIOSLineFirstLastStation(url, line); break;
    case 5: {
      std::vector<NoticeBean> notices;
      handler.getNotice(url, 0, 10, notices);
      break;
    }
    case 6:
      if (auto menu = handler.getInterface(url, 1)) {
        for (const auto& [page, ad] : ConstData::adMap()) FUZZ_CHECK(ad && ad->page == page);
      }
      break;
    case 7: checkBuses(BusMonitor::getBusList(url, line, "imei"), line); break;
    case 8: {
      line.sxx = 1;
      std::reverse(line.stations.begin(), line.stations.end());
      checkBuses(BusMonitor::placeBuses(body, line), line);
      break;
    }
    case 9:
      if (auto text = BusMonitor::getSumComeTime_lineCode_sxx_staId(url, 100, 0, 3)) FUZZ_CHECK(*text == body);
      break;
  }
  // Whatever a reply held, the console shows no control character but
  // newline and tab, and only UTF-8.
  for (const auto& l : quiet.lines()) {
    FUZZ_CHECK(platform::Utf8::isValid(l));
    for (unsigned char c : l) FUZZ_CHECK(c >= 0x20 || c == '\n' || c == '\t');
    FUZZ_CHECK(l.find('\x7f') == std::string::npos);
  }
  return 0;
}
