/*
 * Talks to the city's query service over HTTP POST and turns its replies into records. Each
 * operation sends one request through `request`, with a short or long time-out taken from the
 * config. JSON replies are parsed through JsonReply, and an element lacking a required value is
 * skipped with a console line. The stop table is read either whole (getResult) or streamed to a
 * sink (getResultReply, then readResult). getInterface also writes shared state in ConstData: the
 * server's advert version, whether it differs from the stored one, and a freshly built advert map
 * that replaces the old one at once.
 */
#include "data/server/DBHandler.h"

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "data/ConstData.h"
#include "data/server/JsonReply.h"
#include "data/server/StopTableReadAhead.h"
#include "data/server/StopTableReader.h"
#include "platform/core/Config.h"
#include "platform/core/Console.h"
#include "platform/core/Memory.h"
#include "platform/core/Utf8.h"
#include "platform/net/HttpClient.h"

namespace data {
namespace {
using nlohmann::json;
using platform::Console;
using platform::Seconds;

// A config value counts only when all of its text parses as a number above 0 and at most 3600: "8"
// gives 8 s, while "8s", "0" or "5000" give `fallback`. An empty text never calls strtod and
// leaves `end` null, which also picks the fallback.
Seconds configuredTimeout(const char* key, double fallback) {
  const std::string text = platform::Config::instance().get(key);
  char* end = nullptr;
  const double v = text.empty() ? 0.0 : std::strtod(text.c_str(), &end);
  return Seconds(end && *end == '\0' && v > 0.0 && v <= 3600.0 ? v : fallback);
}

// Sends one request. Absent when no body came (with the operation's failure
// line) or when the body is empty (silently).
std::optional<std::string> request(const char* operation, const std::string& url, const std::string& body,
                                   Seconds timeout) {
  auto reply = platform::HttpClient::post(url, body, timeout);
  if (!reply) {
    Console::print(std::string(operation) + " http request failed!");
    return std::nullopt;
  }
  if (reply->empty()) return std::nullopt;
  return reply;
}

// A JSON reply of the operation, absent as `request` says or when it is not JSON.
std::optional<json> requestJson(const char* operation, const std::string& url, const std::string& body,
                                Seconds timeout) {
  auto reply = request(operation, url, body, timeout);
  if (!reply) return std::nullopt;
  return JsonReply::parse(*reply);
}

bool isFilledObject(const json& j) { return j.is_object() && !j.empty(); }

// Builds a form body such as "xl=12&sxx=0"; an absent code or direction leaves its value empty
// ("xl=&sxx=") instead of dropping the pair.
std::string lineBody(const char* codeKey, const LineBean& line) {
  return std::string(codeKey) + "=" + (line.lineCode ? std::to_string(*line.lineCode) : "") +
         "&sxx=" + (line.sxx ? std::to_string(*line.sxx) : "");
}

// The lines of a stop-table reading: the parse error (false), or how many
// stops were skipped.
bool reportStopTable(const std::optional<size_t>& skipped) {
  if (!skipped) {
    JsonReply::reportParseError();
    return false;
  }
  // A reading that skipped nothing prints nothing.
  if (*skipped > 0) {
    Console::print("getResult: " + std::to_string(*skipped) +
                   " stops skipped: a required value is missing or not readable");
  }
  return true;
}

void skipped(const char* what, const char* reason) { Console::print(std::string(what) + " skipped: " + reason); }
}  // namespace

// Uses 6 s unless the config key holds a value configuredTimeout accepts; this serves the version,
// city-list and interface requests.
Seconds DBHandler::shortTimeout() { return configuredTimeout(kShortTimeoutKey, 6.0); }

// Uses 10 s by default; this serves the stop table, departure times, first and last times, and
// notices.
Seconds DBHandler::longTimeout() { return configuredTimeout(kLongTimeoutKey, 10.0); }

int64_t DBHandler::getVersion(const std::string& url) const {
  auto reply = requestJson("getVersion", url, "version=13", shortTimeout());
  if (!reply) return 0;
  const auto text = JsonReply::text(*reply, "versionNumber");
  // 0 stands for every failure: no reply, a reply that is not a non-empty object, a missing or
  // empty versionNumber, or one that decimalInteger rejects.
  if (!isFilledObject(*reply) || !text || text->empty()) {
    Console::print("站点版本返回为空！");
    return 0;
  }
  auto v = JsonReply::decimalInteger(*text);
  if (!v) {
    Console::print("站点版本返回为空！");
    return 0;
  }
  Console::print("站点版本返回值为" + std::to_string(*v) + "！");
  return *v;
}

std::vector<SwitchCity> DBHandler::getCityList(const std::string& url) const {
  auto reply = requestJson("getCityList", url, "", shortTimeout());
  // Anything but a JSON array yields no cities. Inside it, an entry without a name or either
  // centre is skipped, while an absent IP or port stays absent.
  if (!reply || !reply->is_array()) return {};
  std::vector<SwitchCity> cities;
  for (const auto& e : *reply) {
    auto name = JsonReply::text(e, "CityName");
    auto cx = JsonReply::text(e, "Center_X");
    auto cy = JsonReply::text(e, "Center_Y");
    if (!name || !cx || !cy) {
      skipped("city", "CityName, Center_X or Center_Y missing");
      continue;
    }
    SwitchCity c;
    c.cityName = name;
    // A missing or unparsable CityCode leaves the code at 0.
    if (auto code = JsonReply::text(e, "CityCode")) c.cityCode = JsonReply::decimalInteger(*code).value_or(0);
    c.ip = JsonReply::text(e, "IP");
    c.goServerPort = JsonReply::text(e, "Socket_Port");
    c.serverPort = JsonReply::text(e, "BS_Port");
    c.centerX = *cx;
    c.centerY = *cy;
    cities.push_back(std::move(c));
  }
  return cities;
}

// Splits `value` into whole units of 600000 and a remainder r, then adds r/600000 (the same as
// r/1000000*100/60). For example, 69300000 gives 115 + 300000/600000 = 115.5. Division truncates
// toward zero, so a negative value keeps the remainder's sign: -300000 gives -0.5.
double DBHandler::convertCoordinate(int64_t value) {
  const int64_t q = value / 600000;
  const int64_t r = value - q * 600000;
  return static_cast<double>(q) + ((static_cast<double>(r) / 1000000.0) * 100.0) / 60.0;
}

// Only fetches the raw stop-table body with the long time-out, for readResult to parse later.
std::optional<std::string> DBHandler::getResultReply(const std::string& url) const {
  return request("getResult", url, "", longTimeout());
}

bool DBHandler::readResult(std::string&& reply, StopTableReader::Sink& sink, StopTableReader::Sink* alongside) {
  // The reply is moved into a local that lives for the whole call, so the callback can point into
  // it; the callback hands the first `passed` bytes to platform::Memory::releasePages. The result
  // is false on a parse error and true otherwise.
  const std::string body = std::move(reply);
  // Read on a thread of its own: the sink stores the stops meanwhile.
  return reportStopTable(StopTableReadAhead::read(body, sink, alongside, [&](size_t passed) {
    platform::Memory::releasePages(body.data(), body.data() + passed);
  }));
}

std::vector<ZDXX> DBHandler::getResult(const std::string& url) const {
  auto reply = getResultReply(url);
  if (!reply) return {};
  // Reads the whole body at once. On a parse error reportStopTable prints it and nothing is
  // returned; otherwise any skipped count is printed and the stops are moved out.
  auto table = StopTableReader::read(*reply);
  if (!reportStopTable(table ? std::optional<size_t>(table->skipped) : std::nullopt)) return {};
  return std::move(table->stops);
}

std::optional<std::string> DBHandler::getDepartTime(const std::string& url, const LineBean& line) const {
  Console::print("DBHandler:getDepartTime " + url);
  auto reply = request("getDepartTime", url, lineBody("xl", line), longTimeout());
  // The body is returned as raw text, and only when it is valid UTF-8; it is not parsed here.
  if (!reply || !platform::Utf8::isValid(*reply)) return std::nullopt;
  return reply;
}

std::vector<BusTime> DBHandler::getIOSLineFirstLastStation(const std::string& url, const LineBean& line) const {
  auto reply = requestJson("getIOSLineFirstLastStation", url, lineBody("lineCode", line), longTimeout());
  // Entries without sxx are skipped, but an sxx that decimalInteger rejects still yields a
  // BusTime, with sxx left absent.
  if (!reply || !reply->is_array()) return {};
  std::vector<BusTime> times;
  for (const auto& e : *reply) {
    auto sxx = JsonReply::text(e, "sxx");
    if (!sxx) {
      skipped("bus time", "sxx missing");
      continue;
    }
    BusTime t;
    t.lineCode = JsonReply::text(e, "lineCode");
    t.sxx = JsonReply::decimalInteger(*sxx);
    t.beginTime = JsonReply::text(e, "beginTime");
    t.endTime = JsonReply::text(e, "endTime");
    times.push_back(std::move(t));
  }
  return times;
}

std::optional<std::string> DBHandler::getNotice(const std::string& url, int64_t b, int64_t len,
                                                std::vector<NoticeBean>& list) const {
  // For example, b 0 and len 20 give "B=0&Len=20".
  const std::string body = "B=" + std::to_string(b) + "&Len=" + std::to_string(len);
  auto reply = requestJson("getNotice", url, body, longTimeout());
  // On a missing or non-object reply, `list` is left as it was; otherwise notices are appended to
  // what it already holds.
  if (!reply || !isFilledObject(*reply)) return std::nullopt;
  if (auto data = reply->find("Data"); data != reply->end() && data->is_array()) {
    for (const auto& e : *data) {
      if (!e.is_object()) {
        skipped("notice", "not an object");
        continue;
      }
      NoticeBean n;
      n.title = JsonReply::text(e, "Title");
      n.content = JsonReply::text(e, "Content");
      list.push_back(std::move(n));
    }
  }
  // IsEnd is returned as text even when Data is missing, in which case nothing was appended.
  return JsonReply::text(*reply, "IsEnd");
}

std::optional<std::vector<std::shared_ptr<InterfaceBean>>> DBHandler::getInterface(const std::string& url,
                                                                                   int64_t storedAdVersion) const {
  Console::print("interface " + url);
  auto reply = requestJson("getInterface", url, "", shortTimeout());
  // No reply, or an empty object, returns absent and leaves ConstData untouched.
  if (!reply || !isFilledObject(*reply)) return std::nullopt;
  Console::print(reply->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));

  std::vector<std::shared_ptr<InterfaceBean>> entries;
  if (auto menu = reply->find("Interface"); menu != reply->end() && menu->is_array()) {
    for (const auto& e : *menu) {
      if (!e.is_object()) {
        skipped("menu entry", "not an object");
        continue;
      }
      auto entry = std::make_shared<InterfaceBean>();
      entry->title = JsonReply::text(e, "title");
      entry->icon = JsonReply::text(e, "icon");
      entry->iconType = JsonReply::text(e, "iconType");
      entry->webURL = JsonReply::text(e, "webURL");
      entries.push_back(std::move(entry));
    }
  }
  // Without adVersion, the server version and changed flag keep their earlier values. With it, a
  // stored 3 and a reply of "4" set the flag true.
  if (auto version = JsonReply::text(*reply, "adVersion")) {
    const int64_t v = JsonReply::integerValue(*version);
    ConstData::setServerAdVersion(v);
    ConstData::setAdChanged(v != storedAdVersion);
  }
  // The adverts are refilled as a whole, so a reader never sees a mix.
  ConstData::AdMap adverts;
  // The map is replaced even when the reply has no advertisement array, which leaves an empty map.
  // If two adverts share a page, the later one wins.
  if (auto ads = reply->find("advertisement"); ads != reply->end() && ads->is_array()) {
    for (const auto& e : *ads) {
      if (!e.is_object()) {
        skipped("advert", "not an object");
        continue;
      }
      auto advert = parseAdvert(e);
      // Only the page is required, since it is the map key.
      if (!advert->page) {
        skipped("advert", "page missing");
        continue;
      }
      adverts[*advert->page] = advert;
    }
  }
  ConstData::setAdMap(std::move(adverts));
  return entries;
}

// `iList` is always set here, possibly empty, so getListData never returns absent for a parsed
// advert. Display entries that are not objects are dropped without a console line.
std::shared_ptr<AdvertBean> DBHandler::parseAdvert(const json& advert) {
  auto bean = std::make_shared<AdvertBean>();
  bean->showType = JsonReply::text(advert, "showType");
  bean->page = JsonReply::text(advert, "page");
  // Without delay, the bean keeps 0.
  if (auto delay = JsonReply::text(advert, "delay")) bean->delay = JsonReply::integerValue(*delay);
  std::vector<std::shared_ptr<InterfaceBean>> images;
  if (auto display = advert.find("display"); display != advert.end() && display->is_array()) {
    for (const auto& e : *display) {
      if (!e.is_object()) continue;
      auto image = std::make_shared<InterfaceBean>();
      image->icon = JsonReply::text(e, "content");
      image->webURL = JsonReply::text(e, "webURL");
      // Only when showType is "0" does an image get a stored file name: the text after the last
      // '/', so "a/b/c.png" gives "c.png". An icon with no slash gets no path.
      if (bean->showType == "0" && image->icon) {
        const auto slash = image->icon->rfind('/');
        if (slash != std::string::npos) image->path = image->icon->substr(slash + 1);
      }
      images.push_back(std::move(image));
    }
  }
  bean->iList = std::move(images);
  return bean;
}

}  // namespace data
