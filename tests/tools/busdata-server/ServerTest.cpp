/*
 * These gtest cases start the bus-data helper server and drive it over HTTP. The same checks apply
 * the app's own readings of its replies: the directory entry, version, stop table, menu and
 * adverts, buses, departure times, arrival text and store lookup. Each fixture test gets a fresh
 * BusDataServer. Requests go through HttpClient with a 5 s time-out, and the JSON replies are
 * parsed with nlohmann. The decode and place helpers repeat the app's coordinate unpacking and bus
 * placement, so served positions can be checked against the shared timetable. Later cases switch
 * faults, delays, refusals, the clock and the request log on the running server, and check that
 * only the targeted path or service changes.
 */
#include "Server.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <map>

#include "AppTest.h"
#include "BusDataServer.h"
#include "platform/core/Utf8.h"
#include "platform/net/HttpClient.h"

namespace {

using busdata::Fault;
using busdata::Server;
using nlohmann::json;
using platform::HttpClient;
using platform::Seconds;
using testsupport::BusDataServer;

// Every request in these tests waits at most 5 s. An empty optional means there was no reply at
// all, which the tests below expect on refusal, time-out or broken transfer; an empty body still
// counts as a reply.
std::optional<std::string> post(const std::string& url, const std::string& body = "") {
  return HttpClient::post(url, body, Seconds(5));
}

// Reads the whole file in binary mode, so the bytes can be compared exactly with a served reply. A
// file that cannot be opened gives an empty string.
std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The app's reading of a packed stop-table coordinate.
double decode(const std::string& text) {
  // Splits the packed value into whole degrees and a remainder, then scales the remainder by
  // 100/60. For 24300000: q = 40, r = 300000, and 40 + 0.3*100/60 gives 40.5. Integer division
  // truncates towards zero, so -1000000 gives q = -1 and r = -400000, which yields about -1.6667.
  const long long v = std::stoll(text);
  const long long q = v / 600000;
  const long long r = v - q * 600000;
  return static_cast<double>(q) + ((static_cast<double>(r) / 1000000.0) * 100.0) / 60.0;
}

// One stop of a line direction: zd is the stop number used to order stops, and lat/lon are the
// degrees decoded from WD and JD.
struct StationPoint {
  long long zd;
  double lat, lon;
};

// The app's placement of a reported bus on a line of n stops in travel order:
// the indices of the stop passed last and of the next stop, or none (skipped).
std::optional<std::pair<size_t, size_t>> place(long long p, long long sxx, size_t n) {
  // Direction 0 counts passStation from 1, and values below 1 are clamped to 1. With n = 5, p = 1
  // gives (0, 1) and p = 4 gives (3, 4); p = 5 gives nothing, because there is no stop after the
  // last one.
  if (sxx == 0) {
    const long long k = p >= 1 ? p : 1;
    if (k >= static_cast<long long>(n)) return std::nullopt;
    return std::make_pair(static_cast<size_t>(k - 1), static_cast<size_t>(k));
  }
  // Other directions count from the far end. With n = 5, p = 2 gives k = 2 and (3, 4); p = 5 or
  // more is clamped to k = 5 and gives (0, 1); p of 1 or less is skipped.
  if (p <= 1 || n < 2) return std::nullopt;
  const size_t k = static_cast<size_t>(std::min<long long>(p, static_cast<long long>(n)));
  return std::make_pair(n - k, n - k + 1);
}

// SetUp starts the helper after the base fixture. TearDown destroys it before the base tear-down,
// so no server outlives the base fixture's teardown.
class ServerTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    server_ = std::make_unique<BusDataServer>();
    // An ASSERT in SetUp ends the test here if the helper failed to start.
    ASSERT_TRUE(server_->running());
  }
  void TearDown() override {
    server_.reset();
    AppTest::TearDown();
  }

  // The query service's paths are suffixes of queryUrl, while the menu path is appended to
  // queryBase.
  std::string stopsUrl() const { return server_->queryUrl() + "!getZDXX.shtml"; }
  std::string versionUrl() const { return server_->queryUrl() + "!getVersion.shtml"; }
  std::string menuUrl() const { return server_->queryBase() + Server::kMenuPath; }

  std::unique_ptr<BusDataServer> server_;
};

TEST_F(ServerTest, DirectoryListsTheHomeCityWithItsServicePorts) {
  auto reply = post(server_->directoryUrl());
  ASSERT_TRUE(reply.has_value());
  const json j = json::parse(*reply);
  ASSERT_TRUE(j.is_array());
  ASSERT_EQ(j.size(), 1u);
  const json& c = j[0];
  // The app reads every field, ports and coordinates included, as a JSON string.
  for (const char* key : {"CityName", "CityCode", "IP", "Socket_Port", "BS_Port", "Center_X", "Center_Y"}) {
    ASSERT_TRUE(c.contains(key) && c[key].is_string()) << key;
  }
  EXPECT_EQ(c["CityName"], "Staten Island");
  EXPECT_EQ(c["CityCode"], std::to_string(server_->cityCode()));
  EXPECT_EQ(c["IP"], "127.0.0.1");
  EXPECT_EQ(c["BS_Port"], std::to_string(server_->queryPort()));
  EXPECT_EQ(c["Socket_Port"], std::to_string(server_->realtimePort()));
  EXPECT_NEAR(std::stod(c["Center_X"].get<std::string>()), -74.12, 0.1);
  EXPECT_NEAR(std::stod(c["Center_Y"].get<std::string>()), 40.6, 0.1);
  // The addresses the app builds from the entry are the helper's.
  EXPECT_EQ(
      "http://" + c["IP"].get<std::string>() + ":" + c["BS_Port"].get<std::string>() + "/tolmschedule/PhoneQueryAction",
      server_->queryUrl());
}

TEST_F(ServerTest, DirectoryWithoutTheHomeCityFault) {
  // With this fault the directory still lists one city, but its code is not the home city's.
  server_->setFault(Server::kDirectoryPath, Fault::NoHomeCity);
  const json j = json::parse(*post(server_->directoryUrl()));
  ASSERT_EQ(j.size(), 1u);
  EXPECT_NE(j[0]["CityCode"], std::to_string(server_->cityCode()));
}

TEST_F(ServerTest, VersionAndStopTable) {
  auto version = post(versionUrl(), "version=13");
  ASSERT_TRUE(version.has_value());
  // With default options the data version served is "1".
  EXPECT_EQ(json::parse(*version), json({{"versionNumber", "1"}}));

  auto stops = post(stopsUrl());
  ASSERT_TRUE(stops.has_value());
  // The stop table must be the shared file byte for byte, not a re-serialisation of it.
  EXPECT_TRUE(*stops == readFile(testsupport::sharedDataDir() / "staten-island-stops.json"));
}

TEST_F(ServerTest, VersionsComeFromTheOptions) {
  BusDataServer::Options o;
  o.dataVersion = "13";
  o.adVersion = "7";
  o.appVersion = "2.5";
  o.cityCode = 99;
  // A second helper built from explicit options runs alongside the fixture's server. Each version
  // and the city code must come through on its own endpoint.
  BusDataServer other(o);
  EXPECT_EQ(json::parse(*post(other.queryUrl() + "!getVersion.shtml", "version=13"))["versionNumber"], "13");
  EXPECT_EQ(json::parse(*post(other.queryBase() + Server::kMenuPath))["adVersion"], "7");
  EXPECT_EQ(json::parse(*post(other.storeLookupUrl("1")))["results"][0]["version"], "2.5");
  EXPECT_EQ(json::parse(*post(other.directoryUrl()))[0]["CityCode"], "99");
}

TEST_F(ServerTest, MenuAndAdvertsWithTheImagesItServes) {
  auto reply = post(menuUrl());
  ASSERT_TRUE(reply.has_value());
  const json j = json::parse(*reply);
  ASSERT_TRUE(j["Interface"].is_array());
  ASSERT_FALSE(j["Interface"].empty());
  EXPECT_EQ(j["adVersion"], "1");
  std::vector<std::string> images;
  for (const auto& e : j["Interface"]) {
    for (const char* key : {"title", "icon", "iconType", "webURL"}) EXPECT_TRUE(e[key].is_string()) << key;
    // Only entries with iconType "1" carry an image URL in icon; the advert images are gathered
    // below.
    if (e["iconType"] == "1") images.push_back(e["icon"]);
  }
  std::map<std::string, json> pages;
  for (const auto& a : j["advertisement"]) pages[a["page"]] = a;
  ASSERT_EQ(pages.count("initPage"), 1u);
  ASSERT_EQ(pages.count("mainPage"), 1u);
  for (const auto& [name, a] : pages) {
    EXPECT_EQ(a["showType"], "0");
    EXPECT_TRUE(a["delay"].is_string());
    ASSERT_FALSE(a["display"].empty());
    for (const auto& d : a["display"]) {
      EXPECT_TRUE(d["webURL"].is_string());
      images.push_back(d["content"]);
    }
  }
  EXPECT_GE(images.size(), 4u);
  for (const auto& url : images) {
    SCOPED_TRACE(url);
    // rfind with position 0 acts as a starts-with test: each image must be served by this helper's
    // query service.
    EXPECT_EQ(url.rfind(server_->queryBase() + "/images/", 0), 0u);
    auto bytes = HttpClient::get(url, Seconds(5));
    ASSERT_TRUE(bytes.has_value());
    // Files named .jpg must begin with the JPEG signature and all other images with the PNG
    // signature, so the served bytes are real image files.
    if (url.size() > 4 && url.substr(url.size() - 4) == ".jpg")
      EXPECT_EQ(bytes->substr(0, 3), std::string("\xFF\xD8\xFF", 3));
    else
      EXPECT_EQ(bytes->substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  }
  // An unknown image still gets a reply, but its body is empty.
  auto missing = HttpClient::get(server_->queryBase() + "/images/nothing.png", Seconds(5));
  ASSERT_TRUE(missing.has_value());
  EXPECT_TRUE(missing->empty());
}

TEST_F(ServerTest, EveryPageThatTheMenuAndTheAdvertsOpenHasATitleAndLinksToOtherPages) {
  const json j = json::parse(*post(menuUrl()));
  std::vector<std::string> pages;
  for (const auto& e : j["Interface"]) pages.push_back(e["webURL"]);
  for (const auto& a : j["advertisement"])
    for (const auto& d : a["display"]) pages.push_back(d["webURL"]);
  for (const auto& url : pages) {
    SCOPED_TRACE(url);
    auto html = HttpClient::get(url, Seconds(5));
    ASSERT_TRUE(html.has_value());
    EXPECT_NE(html->find("<title>"), std::string::npos);
    EXPECT_NE(html->find("<a href=\""), std::string::npos);
  }
  auto missing = HttpClient::get(server_->queryBase() + "/pages/nothing.html", Seconds(5));
  ASSERT_TRUE(missing.has_value());
  EXPECT_TRUE(missing->empty()) << "an unknown page is not found";
}

TEST_F(ServerTest, BusesSitBetweenTheRightStopsByTheAppsPlacement) {
  // Stops per line direction in travel order, from the served stop table.
  std::map<std::pair<long long, long long>, std::vector<StationPoint>> lines;
  // Rows are grouped by (XL, SXX). ZD is a JSON number, while WD (latitude) and JD (longitude) are
  // packed strings decoded as the app does.
  const json table = json::parse(*post(stopsUrl()));
  for (const auto& row : table["list"]) {
    lines[{std::stoll(row["XL"].get<std::string>()), std::stoll(row["SXX"].get<std::string>())}].push_back(
        {row["ZD"].get<long long>(), decode(row["WD"]), decode(row["JD"])});
  }
  for (auto& [key, stops] : lines) {
    // Direction 0 travels in ascending stop number and every other direction in descending order,
    // which is the index order place() assumes.
    std::sort(stops.begin(), stops.end(), [&](const StationPoint& a, const StationPoint& b) {
      return key.second == 0 ? a.zd < b.zd : a.zd > b.zd;
    });
  }
  // Where the timetable says each trip is: index of the stop passed last.
  const json schedule = json::parse(readFile(testsupport::sharedDataDir() / "staten-island-schedule.json"));

  // At 00:20:00 the buses include trips that departed before midnight; 17:43:10 checks a time that
  // has seconds.
  for (const char* time : {"08:00:00", "00:20:00", "17:43:10"}) {
    server_->setTimeOfDay(time);
    const double t = *busdata::parseTimeOfDay(time);
    size_t total = 0;
    for (const auto& entry : schedule["lines"]) {
      const long long xl = std::stoll(entry["XL"].get<std::string>());
      const long long sxx = std::stoll(entry["SXX"].get<std::string>());
      SCOPED_TRACE(std::string(time) + " line " + std::to_string(xl) + " direction " + std::to_string(sxx));
      const auto offsets = entry["offsets"].get<std::vector<double>>();
      std::vector<size_t> expected;
      for (double dep : entry["departures"].get<std::vector<double>>()) {
        // The shift of 86400 counts trips of the previous service day that are still running. At t
        // = 1200, a departure at 86300 gives e = 1300 only with the shift.
        for (double shift : {0.0, 86400.0}) {
          const double e = t + shift - dep;
          // A trip that has not yet left (e < 0) or has reached its last stop (e at or past the
          // last offset) is not on the road.
          if (e < 0 || e >= offsets.back()) continue;
          // upper_bound minus one gives the index of the last stop already reached. With offsets
          // [0, 100, 300], e = 100 gives 1 and e = 250 also gives 1.
          expected.push_back(
              static_cast<size_t>(std::upper_bound(offsets.begin(), offsets.end(), e) - offsets.begin()) - 1);
        }
      }

      // at() throws if a timetabled line direction has no rows in the stop table.
      const auto& stops = lines.at({xl, sxx});
      const std::string body = "lineCode=" + std::to_string(xl) + "&sxx=" + std::to_string(sxx) + "&IMEI=TEST-ID";
      auto reply = post(server_->realtimeBase() + "/", body);
      ASSERT_TRUE(reply.has_value());
      const json buses = json::parse(*reply);
      ASSERT_TRUE(buses.is_array());
      std::vector<size_t> placed;
      for (const auto& b : buses) {
        ASSERT_TRUE(b["passStation"].is_number_integer());
        ASSERT_TRUE(b["busCode"].is_number_integer());
        ASSERT_TRUE(b["lat"].is_string());
        ASSERT_TRUE(b["lon"].is_string());
        EXPECT_EQ(b["sxx"], sxx);
        EXPECT_EQ(b["lineCode"], xl);
        // A bus that place() rejects would be dropped by the app, so every served bus must be
        // placeable.
        auto pair = place(b["passStation"], b["sxx"], stops.size());
        ASSERT_TRUE(pair.has_value()) << b.dump();
        placed.push_back(pair->first);
        // The reported position lies on the stretch between the two stops.
        const auto& a = stops[pair->first];
        const auto& z = stops[pair->second];
        const double lat = std::stod(b["lat"].get<std::string>());
        const double lon = std::stod(b["lon"].get<std::string>());
        // The tolerance, in degrees, allows for rounding in the served position strings.
        const double tol = 2e-6;
        EXPECT_GE(lat, std::min(a.lat, z.lat) - tol) << b.dump();
        EXPECT_LE(lat, std::max(a.lat, z.lat) + tol) << b.dump();
        EXPECT_GE(lon, std::min(a.lon, z.lon) - tol) << b.dump();
        EXPECT_LE(lon, std::max(a.lon, z.lon) + tol) << b.dump();
        const double dLat = z.lat - a.lat, dLon = z.lon - a.lon;
        // Interpolation runs along the axis that changes more, so a nearly north-south or
        // east-west stretch never divides by a tiny difference. Two stops at the same point skip
        // the line check.
        if (std::abs(dLat) > std::abs(dLon) && std::abs(dLat) > 1e-9) {
          EXPECT_NEAR(lon, a.lon + dLon * (lat - a.lat) / dLat, 1e-5) << b.dump();
        } else if (std::abs(dLon) > 1e-9) {
          EXPECT_NEAR(lat, a.lat + dLat * (lon - a.lon) / dLon, 1e-5) << b.dump();
        }
      }
      std::sort(placed.begin(), placed.end());
      std::sort(expected.begin(), expected.end());
      // Sorting compares the two as multisets: reply order is free, but two buses on one stretch
      // must appear twice.
      EXPECT_EQ(placed, expected);
      total += placed.size();
    }
    // Each of the three times must show at least one bus, so empty replies cannot pass the
    // comparison above.
    EXPECT_GT(total, 0u) << time;
  }
}

TEST_F(ServerTest, BusRequestsForNoLineGiveAnEmptyArray) {
  // An unknown line, a non-numeric line code, a missing lineCode and an empty body all give the
  // literal empty array.
  for (const char* body : {"lineCode=999&sxx=0&IMEI=X", "lineCode=abc&sxx=0&IMEI=X", "sxx=0", ""}) {
    auto reply = post(server_->realtimeBase() + "/", body);
    ASSERT_TRUE(reply.has_value()) << body;
    EXPECT_EQ(*reply, "[]") << body;
  }
}

TEST_F(ServerTest, DepartureTimesOfALineDirection) {
  auto reply = post(server_->realtimeBase() + Server::kDepartPath, "xl=100&sxx=0");
  ASSERT_TRUE(reply.has_value());
  // The reply joins the first and the last departure as HH:MM, separated by a dash.
  EXPECT_EQ(*reply, "00:20-23:50");  // 1200 s and 85800 s in the timetable
  // An unknown line, a missing sxx or a non-numeric line all give an empty body.
  for (const char* body : {"xl=999&sxx=0", "xl=100", "xl=x&sxx=0"}) {
    auto none = post(server_->realtimeBase() + Server::kDepartPath, body);
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(*none, "") << body;
  }
}

TEST_F(ServerTest, ArrivalTextOfAStop) {
  auto reply = post(server_->realtimeBase() + Server::kArrivalPath, "xl=100&sxx=0&zd=20");
  ASSERT_TRUE(reply.has_value());
  EXPECT_TRUE(platform::Utf8::isValid(*reply));
  EXPECT_NE(reply->find("站"), std::string::npos) << *reply;
  // An unknown stop and a request without sxx and zd both get the same fixed reply.
  EXPECT_EQ(*post(server_->realtimeBase() + Server::kArrivalPath, "xl=100&sxx=0&zd=999"), "暂无本站到站信息");
  EXPECT_EQ(*post(server_->realtimeBase() + Server::kArrivalPath, "xl=100"), "暂无本站到站信息");
}

TEST_F(ServerTest, StoreLookup) {
  const json j = json::parse(*post(server_->storeLookupUrl("123456")));
  ASSERT_EQ(j["results"].size(), 1u);
  EXPECT_EQ(j["results"][0]["version"], "1.0.0");
  EXPECT_EQ(j["results"][0]["trackViewUrl"], server_->storeBase() + "/app/id123456");
  // A lookup without an id gives an empty results array.
  EXPECT_TRUE(json::parse(*post(server_->storeBase() + Server::kLookupPath))["results"].empty());
  // The trackViewUrl returned by the lookup must lead to a page with content.
  EXPECT_FALSE(HttpClient::get(server_->storeBase() + "/app/id123456", Seconds(5))->empty());
}

TEST_F(ServerTest, ServicesAnswerOnlyTheirOwnPathsAndMethods) {
  // Each of these gets cpp-httplib's empty 404 body.
  const std::vector<std::string> wrong = {
      server_->queryBase() + Server::kDirectoryPath,
      server_->realtimeBase() + "/tolmschedule/PhoneQueryAction!getVersion.shtml",
      server_->directoryUrl() + "x",
      server_->queryBase() + "/",
  };
  // The list covers a query service asked for the directory path, the realtime service asked for a
  // query path, a path with an extra suffix, and the query root.
  for (const auto& url : wrong) {
    SCOPED_TRACE(url);
    auto reply = post(url);
    ASSERT_TRUE(reply.has_value()) << url;
    EXPECT_EQ(*reply, "") << url;
  }
  // A GET to the directory's POST path is not answered with content either.
  EXPECT_EQ(*HttpClient::get(server_->directoryUrl(), Seconds(5)), "");
}

TEST_F(ServerTest, FaultsChangeTheReplyOfOnePath) {
  struct Target {
    std::string path, url, body;
    bool json;
    bool get = false;
  };
  // Every target gives a non-empty reply when no fault is set. json marks replies that parse as
  // JSON; the image target is fetched with GET.
  const std::vector<Target> targets = {
      {Server::kDirectoryPath, server_->directoryUrl(), "", true},
      {Server::kVersionPath, versionUrl(), "version=13", true},
      {Server::kStopsPath, stopsUrl(), "", true},
      {Server::kMenuPath, menuUrl(), "", true},
      {Server::kBusesPath, server_->realtimeBase() + "/", "lineCode=100&sxx=0&IMEI=X", true},
      {Server::kDepartPath, server_->realtimeBase() + Server::kDepartPath, "xl=100&sxx=0", false},
      {Server::kArrivalPath, server_->realtimeBase() + Server::kArrivalPath, "xl=100&sxx=0&zd=5", false},
      {Server::kLookupPath, server_->storeLookupUrl("1"), "", true},
      {"/images/ad_init.png", server_->queryBase() + "/images/ad_init.png", "", false, true},
  };
  auto fetch = [](const Target& t) {
    return t.get ? HttpClient::get(t.url, Seconds(5)) : HttpClient::post(t.url, t.body, Seconds(5));
  };
  const auto normalVersion = post(versionUrl(), "version=13");
  for (const auto& t : targets) {
    SCOPED_TRACE(t.path);
    const auto normal = fetch(t);
    ASSERT_TRUE(normal.has_value());
    ASSERT_FALSE(normal->empty());

    // Setting a new mode on a path replaces the previous one, so each step below sees only its own
    // mode.
    server_->setFault(t.path, Fault::EmptyBody);
    auto r = fetch(t);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, "");

    server_->setFault(t.path, Fault::TruncatedJson);
    r = fetch(t);
    ASSERT_TRUE(r.has_value());
    EXPECT_FALSE(r->empty());
    // A truncated reply is a non-empty prefix that is shorter than the normal reply. For the JSON
    // targets it must no longer parse.
    EXPECT_LT(r->size(), normal->size());
    if (t.json) {
      EXPECT_FALSE(json::accept(*r));
    }

    server_->setFault(t.path, Fault::MalformedJson);
    EXPECT_FALSE(json::accept(*fetch(t)));

    server_->setFault(t.path, Fault::InvalidUtf8);
    r = fetch(t);
    ASSERT_TRUE(r.has_value());
    EXPECT_FALSE(platform::Utf8::isValid(*r));
    if (t.json) {
      EXPECT_FALSE(json::accept(*r));
    }

    // WrongShape flips whether the top level is an array: the directory's array becomes a
    // non-array, and the other JSON replies become arrays.
    if (t.json) {
      server_->setFault(t.path, Fault::WrongShape);
      const json shaped = json::parse(*fetch(t));
      EXPECT_NE(shaped.is_array(), json::parse(*normal).is_array());
    }

    server_->setFault(t.path, Fault::BrokenTransfer);
    // A broken transfer leaves the client with no reply at all, not a short body.
    EXPECT_FALSE(fetch(t).has_value());

    // Only the faulted path is touched.
    if (t.path != Server::kVersionPath) {
      // The version reply taken before the loop must stay the same while another path is faulted.
      // The check is skipped when the version path itself is the target.
      EXPECT_EQ(post(versionUrl(), "version=13"), normalVersion);
    }
    server_->setFault(t.path, Fault::None);
    // Clearing the fault restores the exact normal bytes.
    EXPECT_EQ(*fetch(t), *normal);
  }
}

TEST_F(ServerTest, DelayedReplyRunsPastTheClientsTimeOut) {
  // The 2 s delay is longer than the client's 0.3 s time-out, so the post gives up without a
  // reply.
  server_->setFaultDelay(Seconds(2));
  server_->setFault(Server::kVersionPath, Fault::Delay);
  EXPECT_FALSE(HttpClient::post(versionUrl(), "version=13", Seconds(0.3)).has_value());
  // Another path of the same service is not held back.
  EXPECT_TRUE(HttpClient::post(stopsUrl(), "", Seconds(5)).has_value());
  // A short delay within the time-out still gives the normal reply.
  server_->setFaultDelay(Seconds(0.05));
  EXPECT_EQ(json::parse(*HttpClient::post(versionUrl(), "version=13", Seconds(5)))["versionNumber"], "1");
}

TEST_F(ServerTest, StoppingWakesHeldBackReplies) {
  server_->setFault(Server::kDirectoryPath, Fault::Delay);  // 12 s by default
  std::thread client([this] { HttpClient::post(server_->directoryUrl(), "", Seconds(30)); });
  while (server_->count(Server::kDirectoryPath) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  const auto start = std::chrono::steady_clock::now();
  server_.reset();
  client.join();
  // Stopping must wake the held handler: 5 s is well under the 12 s delay.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(ServerTest, RefusedServiceStopsListeningUntilResumed) {
  const std::string buses = server_->realtimeBase() + "/";
  // Refusing the realtime service closes both of its paths, while the query and directory services
  // go on answering.
  server_->setRefused(BusDataServer::Service::RealTime, true);
  EXPECT_FALSE(post(buses, "lineCode=100&sxx=0&IMEI=X").has_value());
  EXPECT_FALSE(post(server_->realtimeBase() + Server::kDepartPath, "xl=100&sxx=0").has_value());
  EXPECT_TRUE(post(versionUrl(), "version=13").has_value());
  EXPECT_TRUE(post(server_->directoryUrl()).has_value());
  server_->setRefused(BusDataServer::Service::RealTime, false);
  EXPECT_TRUE(post(buses, "lineCode=100&sxx=0&IMEI=X").has_value());
  // After the service resumes, its base address is unchanged.
  EXPECT_EQ(server_->realtimeBase(), buses.substr(0, buses.size() - 1));
}

TEST_F(ServerTest, ControlEndpointSetsFaultsTimeAndRefusals) {
  const std::string control = server_->storeBase() + "/_control/";
  // The control endpoint sits on the store service's port. The "empty" mode on /sendData blanks
  // the directory reply, and reset clears it again.
  EXPECT_EQ(*post(control + "fault", "path=/sendData&mode=empty"), "ok\n");
  EXPECT_EQ(*post(server_->directoryUrl()), "");
  EXPECT_EQ(*post(control + "reset"), "ok\n");
  EXPECT_FALSE(post(server_->directoryUrl())->empty());

  // Setting 00:20 with freeze gives 1200 s after midnight; advancing by 1500 ms then adds 1.5 s.
  EXPECT_EQ(*post(control + "time", "time=00:20&freeze=1"), "ok\n");
  EXPECT_DOUBLE_EQ(server_->server().timeOfDay(), 1200.0);
  // A front-end on a virtual clock moves the frozen time on; past midnight it wraps.
  EXPECT_EQ(*post(control + "time", "advance_ms=1500"), "ok\n");
  EXPECT_DOUBLE_EQ(server_->server().timeOfDay(), 1201.5);
  EXPECT_EQ(*post(control + "time", "time=23:59:59&freeze=1"), "ok\n");
  EXPECT_EQ(*post(control + "time", "advance_ms=3000"), "ok\n");
  // 23:59:59 is 86399 s; adding 3 s gives 86402, which wraps to 2.
  EXPECT_DOUBLE_EQ(server_->server().timeOfDay(), 2.0);
  EXPECT_EQ(*post(control + "time", "time=00:20&freeze=1"), "ok\n");
  EXPECT_EQ(*post(control + "delay", "ms=50"), "ok\n");

  EXPECT_EQ(*post(control + "refuse", "service=query&on=1"), "ok\n");
  EXPECT_FALSE(post(versionUrl(), "version=13").has_value());
  EXPECT_EQ(*post(control + "refuse", "service=query&on=0"), "ok\n");
  EXPECT_TRUE(post(versionUrl(), "version=13").has_value());

  // Each of these requests must be refused: an unknown fault mode, a missing path, hour 25, an
  // advance that is negative, fractional or empty, a negative delay, one that would overflow, one
  // just over a day, an unknown service, refusing the store itself, and an unknown action.
  for (const auto& [what, body] : std::vector<std::pair<std::string, std::string>>{
           {"fault", "path=/sendData&mode=slow"},
           {"fault", "mode=empty"},
           {"time", "time=25:00"},
           {"time", "advance_ms=-5"},
           {"time", "advance_ms=1.5"},
           {"time", "advance_ms="},
           {"delay", "ms=-1"},
           {"delay", "ms=9223372036854775807"},  // would overflow the wait into no delay
           {"delay", "ms=86400001"},
           {"refuse", "service=moon"},
           {"refuse", "service=store&on=1"},  // its own port
           {"nothing", ""}}) {
    auto reply = post(control + what, body);
    ASSERT_TRUE(reply.has_value());
    EXPECT_NE(*reply, "ok\n") << what << " " << body;
  }
  // Because refusing the store was rejected, the store still answers.
  EXPECT_TRUE(post(server_->storeLookupUrl("1")).has_value());
}

TEST_F(ServerTest, RequestLogHasOneLinePerRequest) {
  // Clearing the log first leaves exactly the four requests below in it.
  server_->clearRequests();
  post(server_->realtimeBase() + "/", "lineCode=100&sxx=0&IMEI=ABC");
  post(server_->storeLookupUrl("42"));
  HttpClient::get(server_->queryBase() + "/images/ad_main1.png", Seconds(5));
  // The body holds a newline and the byte 0xff. The log writes them as \x0a and \xff, so each
  // request stays on one line.
  post(versionUrl(), std::string("a\nb\xff", 4));
  EXPECT_EQ(server_->requestLines(), (std::vector<std::string>{
                                         "realtime POST / lineCode=100&sxx=0&IMEI=ABC",
                                         "store POST /cn/lookup?id=42",
                                         "query GET /images/ad_main1.png",
                                         "query POST /tolmschedule/PhoneQueryAction!getVersion.shtml a\\x0ab\\xff",
                                     }));
  // Counts go by path: "/" here matches only the realtime bus request.
  EXPECT_EQ(server_->count("/"), 1);
  EXPECT_EQ(server_->count(Server::kLookupPath), 1);
  const auto records = server_->requests();
  ASSERT_EQ(records.size(), 4u);
  // The stored records keep the query and body as sent, not escaped.
  EXPECT_EQ(records[1].query, "id=42");
  EXPECT_EQ(records[0].body, "lineCode=100&sxx=0&IMEI=ABC");
}

TEST_F(ServerTest, RequestLogFileGetsTheSameLines) {
  const auto dir = testsupport::makeTempDir("busdata-log-");
  busdata::ServerOptions o;
  o.stopsFile = testsupport::sharedDataDir() / "staten-island-stops.json";
  o.scheduleFile = testsupport::sharedDataDir() / "staten-island-schedule.json";
  o.directoryHosts = {"127.0.0.1"};
  // Port 0 lets the system pick free ports, so this server does not clash with the fixture's.
  o.directoryPort = o.queryPort = o.realtimePort = o.storePort = 0;
  o.logFile = dir / "requests.log";
  {
    // The server is destroyed at the end of this block, before the log file is read.
    Server s(o);
    ASSERT_TRUE(s.start());
    post(s.directoryUrl());
    post(s.realtimeBase() + Server::kDepartPath, "xl=100&sxx=1");
  }
  // Each line holds the service, method, path and body; an empty body adds nothing after the path.
  EXPECT_EQ(readFile(dir / "requests.log"), "directory POST /sendData\nrealtime POST /GetRunBusTime xl=100&sxx=1\n");
  std::filesystem::remove_all(dir);
}

TEST_F(ServerTest, PortsFileNamesThePortsInUse) {
  const auto dir = testsupport::makeTempDir("busdata-ports-");
  ASSERT_TRUE(server_->server().writePortsFile(dir / "ports.json"));
  const json j = json::parse(readFile(dir / "ports.json"));
  EXPECT_EQ(j["directory"], server_->directoryPort());
  EXPECT_EQ(j["query"], server_->queryPort());
  EXPECT_EQ(j["realtime"], server_->realtimePort());
  EXPECT_EQ(j["store"], server_->storePort());
  EXPECT_EQ(j["host"], "127.0.0.1");
  EXPECT_EQ(j["queryUrl"], server_->queryUrl());
  EXPECT_EQ(j["directoryUrls"][0], server_->directoryUrl());
  // Writing into a directory that does not exist returns false.
  EXPECT_FALSE(server_->server().writePortsFile(dir / "missing" / "ports.json"));
  std::filesystem::remove_all(dir);
}

TEST_F(ServerTest, BadDataFilesFailTheStart) {
  const auto dir = testsupport::makeTempDir("busdata-bad-");
  // The stop file holds only "{" and the schedule file is never written. Loading fails in the
  // constructor, before start().
  std::ofstream(dir / "stops.json") << "{";
  busdata::ServerOptions o;
  o.stopsFile = dir / "stops.json";
  o.scheduleFile = dir / "schedule.json";
  EXPECT_THROW(Server{o}, std::runtime_error);
  std::filesystem::remove_all(dir);
}

TEST_F(ServerTest, TakenPortFailsTheStartCleanly) {
  busdata::ServerOptions o;
  o.stopsFile = testsupport::sharedDataDir() / "staten-island-stops.json";
  o.scheduleFile = testsupport::sharedDataDir() / "staten-island-schedule.json";
  o.directoryHosts = {"127.0.0.1"};
  o.directoryPort = 0;
  // The fixture's server already holds this query port, so start() must fail and name the port in
  // the error. The first server is left serving.
  o.queryPort = server_->queryPort();  // already in use
  o.realtimePort = o.storePort = 0;
  Server second(o);
  std::string error;
  EXPECT_FALSE(second.start(&error));
  EXPECT_NE(error.find(std::to_string(server_->queryPort())), std::string::npos) << error;
  EXPECT_TRUE(post(versionUrl(), "version=13").has_value());
}

TEST(ServerFormTest, TimeOfDayForms) {
  // parseTimeOfDay returns seconds after midnight: 08:30:15 is 30615.
  EXPECT_EQ(busdata::parseTimeOfDay("00:00"), 0.0);
  EXPECT_EQ(busdata::parseTimeOfDay("23:59:59"), 86399.0);
  EXPECT_EQ(busdata::parseTimeOfDay("08:30:15"), 8 * 3600.0 + 30 * 60 + 15);
  // Only two-digit HH:MM or HH:MM:SS is accepted, with hours up to 23 and minutes and seconds up
  // to 59. Signs, spaces, other separators and trailing characters are rejected.
  for (const char* bad :
       {"", "8", "8:00", "+8:00", "08:60", "24:00", "08:00:60", "ab:cd", "08:00x", " 08:00", "08-00"}) {
    EXPECT_EQ(busdata::parseTimeOfDay(bad), std::nullopt) << bad;
  }
}

TEST(ServerFormTest, FormBodiesSplitIntoPairs) {
  // %2D is percent-decoded to "-". A key without "=" and a key with an empty value both map to an
  // empty string, and an empty body gives no pairs.
  auto f = busdata::parseForm("lineCode=100&sxx=1&IMEI=AB%2DCD&flag&=x&empty=");
  EXPECT_EQ(f["lineCode"], "100");
  EXPECT_EQ(f["sxx"], "1");
  EXPECT_EQ(f["IMEI"], "AB-CD");
  EXPECT_EQ(f["flag"], "");
  EXPECT_EQ(f["empty"], "");
  EXPECT_TRUE(busdata::parseForm("").empty());
}

}  // namespace
