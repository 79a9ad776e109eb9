/*
 * Checks DBHandler's HTTP requests against a local StubServer. Each test sets the stub's reply for
 * a path, calls one handler method with the stub's URL, and then checks three things: the returned
 * value, the lines written to the captured console_, and the last request the stub recorded.
 * Table-driven cases clear the console before every call, so each expectation sees only that
 * call's output. getInterface is also judged by the advert state it leaves in ConstData.
 */
#include "data/server/DBHandler.h"

#include <gtest/gtest.h>

#include "DataTest.h"
#include "StubServer.h"
#include "data/ConstData.h"

using data::ConstData;
using data::DBHandler;

namespace {
// Used with an empty string and a host-less URL to show that a refused connection and a malformed
// address end the same way.
const std::string kDeadUrl = "http://127.0.0.1:1/nothing";  // nobody listens on port 1
}

// gtest builds a fresh fixture for every TEST_F, so server_ and handler_ start anew in each test,
// while console_ comes from DataTest.
class DBHandlerTest : public testsupport::DataTest {
 protected:
  // reply(path, body, mode) sets what the stub serves, and requests() keeps every request it
  // received in arrival order.
  StubServer server_;
  DBHandler handler_;
};

// EXPECT_EQ on doubles compares exactly, so the conversion must round identically. Each expected
// value equals the input over 600000: 21000000 / 600000 = 35.0 and -1000000 / 600000 =
// -1.6666666666666665.
TEST_F(DBHandlerTest, ConvertCoordinateIsBitExact) {
  EXPECT_EQ(DBHandler::convertCoordinate(70456789), 117.42798166666667);
  EXPECT_EQ(DBHandler::convertCoordinate(21000000), 35.0);
  EXPECT_EQ(DBHandler::convertCoordinate(0), 0.0);
  EXPECT_EQ(DBHandler::convertCoordinate(-1000000), -1.6666666666666665);
}

// Only decimal text under "versionNumber" yields a version; every other case gives 0. What tells
// the cases apart is the console line. A parsed reply without usable text reports an empty
// version, an unparseable body reports the library's parse error, a dropped transfer reports a
// failed request, and a body of zero bytes reports nothing at all.
TEST_F(DBHandlerTest, GetVersionReadsTheTextAndSaysWhatItGot) {
  struct Case {
    const char* name;
    std::string body;
    StubServer::Mode mode;
    int64_t want;
    std::vector<std::string> lines;
  };
  // The "top-level scalar" case expects a parse error even though "13" would be a number, while
  // "number, not text" is a parsed object whose value is simply ignored.
  const std::vector<Case> cases = {
      {"text 13", R"({"versionNumber":"13"})", StubServer::Mode::Reply, 13, {"站点版本返回值为13！"}},
      {"empty text", R"({"versionNumber":""})", StubServer::Mode::Reply, 0, {"站点版本返回为空！"}},
      {"no keys", "{}", StubServer::Mode::Reply, 0, {"站点版本返回为空！"}},
      {"empty array", "[]", StubServer::Mode::Reply, 0, {"站点版本返回为空！"}},
      {"number, not text", R"({"versionNumber":13})", StubServer::Mode::Reply, 0, {"站点版本返回为空！"}},
      {"not a number", R"({"versionNumber":"13a"})", StubServer::Mode::Reply, 0, {"站点版本返回为空！"}},
      {"zero bytes", "", StubServer::Mode::Reply, 0, {}},
      {"not json", "<html>", StubServer::Mode::Reply, 0, {"Error: json.exception.parse_error"}},
      {"top-level scalar", "13", StubServer::Mode::Reply, 0, {"Error: json.exception.parse_error"}},
      {"broken transfer", "", StubServer::Mode::Drop, 0, {"getVersion http request failed!"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_.reply("/v", c.body, c.mode);
    // Cleared before each case so that lines() holds exactly this call's output.
    console_->clear();
    EXPECT_EQ(handler_.getVersion(server_.url("/v")), c.want) << c.name;
    EXPECT_EQ(console_->lines(), c.lines) << c.name;
  }
  // requests() accumulates over the whole loop, and back() is the last (dropped) case. Its body
  // shows that the same form body is posted whatever the reply turns out to be.
  ASSERT_FALSE(server_.requests().empty());
  EXPECT_EQ(server_.requests().back().method, "POST");
  EXPECT_EQ(server_.requests().back().body, "version=13");
}

TEST_F(DBHandlerTest, NoConnectionOrABadAddressIsAFailedRequest) {
  // An unreachable port, an empty URL and an address without host or port must each give 0 and
  // exactly one failure line, with no parse error.
  for (const std::string& url : {kDeadUrl, std::string(""), std::string("http://:/x!getVersion.shtml")}) {
    SCOPED_TRACE(testing::PrintToString(url));
    console_->clear();
    EXPECT_EQ(handler_.getVersion(url), 0) << url;
    EXPECT_EQ(console_->lines(), std::vector<std::string>{"getVersion http request failed!"}) << url;
  }
}

// Cities keep their reply order. The port and code fields are read only from text, so a city whose
// values came as JSON numbers is kept but has code 0 and empty ports and IP. The element missing
// CityName and the bare string are both dropped, and the skip line is expected twice.
TEST_F(DBHandlerTest, GetCityListKeepsReplyOrderAndTextOnlyValues) {
  server_.reply("/sendData", R"([
    {"CityName":"Staten Island","CityCode":"1","IP":"127.0.0.1","Socket_Port":"7081","BS_Port":"7080","Center_X":"-74.15","Center_Y":"40.58"},
    {"CityName":"Numbers","CityCode":2,"Socket_Port":7081,"BS_Port":7080,"Center_X":"0","Center_Y":"0"},
    {"CityCode":"3","Center_X":"0","Center_Y":"0"},
    "not an object"
  ])");
  auto cities = handler_.getCityList(server_.url("/sendData"));
  ASSERT_EQ(cities.size(), 2u);
  EXPECT_EQ(cities[0].cityCode, 1);
  EXPECT_EQ(cities[0].cityName, "Staten Island");
  // serverPort is filled from BS_Port and goServerPort from Socket_Port.
  EXPECT_EQ(cities[0].serverPort, "7080");
  EXPECT_EQ(cities[0].goServerPort, "7081");
  EXPECT_EQ(cities[0].ip, "127.0.0.1");
  EXPECT_EQ(cities[0].centerX, "-74.15");
  EXPECT_EQ(cities[1].cityCode, 0) << "a code sent as a number is not read";
  EXPECT_FALSE(cities[1].serverPort);
  EXPECT_FALSE(cities[1].goServerPort);
  EXPECT_FALSE(cities[1].ip);
  EXPECT_EQ(console_->count("city skipped: CityName, Center_X or Center_Y missing"), 2);
  // getCityList posts an empty body.
  EXPECT_EQ(server_.requests().back().body, "");

  // A top-level object instead of an array yields no cities.
  server_.reply("/sendData", R"({"CityName":"x"})");
  EXPECT_TRUE(handler_.getCityList(server_.url("/sendData")).empty());
}

// ZD must be a JSON integer. JD and WD are decimal text converted as in
// ConvertCoordinateIsBitExact, giving the same 117.42798166666667 and 35.0. XL and SXX are
// optional strict integers. Of five elements three are dropped (ZD missing, ZD as text, JD as
// "1.5"), and they are reported once, as a count.
TEST_F(DBHandlerTest, GetResultReadsTheStopTable) {
  server_.reply("/zd", R"({"list":[
    {"ZDNAME":"St. John's Ave","ZD":3,"JD":"70456789","WD":"21000000","XL":"100","XLMC":"S40","SXX":"0"},
    {"ZDNAME":"K stop","ZD":1,"JD":"0","WD":"0","XL":"K1","SXX":""},
    {"ZDNAME":"no zd","JD":"0","WD":"0","XL":"1","SXX":"0"},
    {"ZDNAME":"zd as text","ZD":"4","JD":"0","WD":"0","XL":"1","SXX":"0"},
    {"ZDNAME":"bad jd","ZD":4,"JD":"1.5","WD":"0","XL":"1","SXX":"0"}
  ]})");
  auto stops = handler_.getResult(server_.url("/zd"));
  ASSERT_EQ(stops.size(), 2u);
  EXPECT_EQ(stops[0].zdname, "St. John's Ave");
  EXPECT_EQ(stops[0].zd, 3);
  EXPECT_EQ(stops[0].jd, 117.42798166666667);
  EXPECT_EQ(stops[0].wd, 35.0);
  EXPECT_EQ(stops[0].xl, 100);
  EXPECT_EQ(stops[0].xlName, "S40");
  EXPECT_EQ(stops[0].sxx, 0);
  // Strict parsing rejects "K1" and "", so the stop is kept with empty xl and sxx rather than
  // skipped.
  EXPECT_FALSE(stops[1].xl) << "XL K1 is no integer";
  EXPECT_FALSE(stops[1].sxx) << "an empty SXX is no integer";
  EXPECT_FALSE(stops[1].xlName);
  EXPECT_EQ(console_->count("getResult: 3 stops skipped: a required value is missing or not readable"), 1);

  // Each body has either no array under "list" or an empty one, so nothing comes back and no
  // failure is implied.
  for (const char* body : {R"({"list":[]})", "{}", "[]", R"({"list":{}})", R"({"other":[1]})"}) {
    server_.reply("/zd", body);
    EXPECT_TRUE(handler_.getResult(server_.url("/zd")).empty()) << body;
  }
  // Drop mode breaks the transfer, which is the only case here that logs the failed-request line.
  server_.reply("/zd", "", StubServer::Mode::Drop);
  console_->clear();
  EXPECT_TRUE(handler_.getResult(server_.url("/zd")).empty());
  EXPECT_TRUE(console_->contains("getResult http request failed!"));
}

// Duplicate keys follow document rules: a later "list" or "ZDNAME" replaces the earlier one.
// Elements that are not objects, and a "list" nested under another key, are ignored. A ZD of 1.5,
// or one beyond the 64-bit signed range, drops the stop. Only truncated or non-object bodies log a
// parse error.
TEST_F(DBHandlerTest, GetResultReadsTheStopTableAsADocumentWould) {
  const std::string good = R"({"ZDNAME":"A","ZD":1,"JD":"0","WD":"0","XL":"7","SXX":"0"})";
  struct Case {
    const char* name;
    std::string body;
    std::vector<std::string> names;
    bool parseError;
  };
  const std::vector<Case> cases = {
      {"later list wins",
       R"({"list":[)" + good + R"(],"list":[{"ZDNAME":"B","ZD":2,"JD":"0","WD":"0","XL":"7","SXX":"1"}]})",
       {"B"},
       false},
      {"list replaced by a text", R"({"list":[)" + good + R"(],"list":"x"})", {}, false},
      {"later duplicate key wins",
       R"({"list":[{"ZDNAME":"A","ZDNAME":"C","ZD":1,"JD":"0","WD":"0","XL":"7","SXX":"0"}]})",
       {"C"},
       false},
      {"nested value is no text",
       R"({"list":[{"ZDNAME":{"x":"A"},"ZD":1,"JD":"0","WD":"0","XL":"7","SXX":"0"},)" + good + "]}",
       {"A"},
       false},
      {"nested list inside", R"({"list":[[)" + good + "]," + good + "]}", {"A"}, false},
      {"other keys around", R"({"a":{"list":[1]},"list":[)" + good + R"(],"b":[[]]})", {"A"}, false},
      {"float zd", R"({"list":[{"ZDNAME":"A","ZD":1.5,"JD":"0","WD":"0","XL":"7","SXX":"0"}]})", {}, false},
      {"huge zd",
       R"({"list":[{"ZDNAME":"A","ZD":18446744073709551615,"JD":"0","WD":"0","XL":"7","SXX":"0"}]})",
       {},
       false},
      {"truncated", R"({"list":[)" + good, {}, true},
      {"top-level text", R"("list")", {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_.reply("/zd", c.body);
    console_->clear();
    std::vector<std::string> names;
    // Dereferences zdname unchecked, since every returned stop carries a name.
    for (const auto& z : handler_.getResult(server_.url("/zd"))) names.push_back(*z.zdname);
    EXPECT_EQ(names, c.names) << c.name;
    EXPECT_EQ(console_->contains("Error: json.exception.parse_error"), c.parseError) << c.name;
  }
}

// The body comes back byte for byte, with no JSON parsing. The request posts xl and sxx from the
// line, and the URL is logged. An empty body or a raw-byte body gives no value but no failure
// line; only a dropped transfer logs one.
TEST_F(DBHandlerTest, GetDepartTimeReturnsTheTextUnchanged) {
  data::LineBean line;
  line.lineCode = 100;
  line.sxx = 1;
  server_.reply("/GetRunBusTime", "首班 05:30 末班 23:45");
  EXPECT_EQ(handler_.getDepartTime(server_.url("/GetRunBusTime"), line), "首班 05:30 末班 23:45");
  EXPECT_EQ(server_.requests().back().body, "xl=100&sxx=1");
  EXPECT_TRUE(console_->contains("DBHandler:getDepartTime " + server_.url("/GetRunBusTime")));

  struct Case {
    std::string body;
    StubServer::Mode mode;
    bool failureLine;
  };
  for (const auto& c : std::vector<Case>{{"", StubServer::Mode::Reply, false},
                                         {"\xff\xfe", StubServer::Mode::Reply, false},
                                         {"", StubServer::Mode::Drop, true}}) {
    server_.reply("/GetRunBusTime", c.body, c.mode);
    console_->clear();
    EXPECT_FALSE(handler_.getDepartTime(server_.url("/GetRunBusTime"), line));
    EXPECT_EQ(console_->contains("getDepartTime http request failed!"), c.failureLine);
  }
}

// The menu has 2 entries because the bare 7 in "Interface" is skipped. adVersion "5" differs from
// the passed 4, so the server version becomes 5 and adChanged is set. Adverts are keyed by page:
// the one without a page is dropped, and a later "mainPage" replaces the earlier one.
TEST_F(DBHandlerTest, GetInterfaceFillsTheMenuAndTheAdverts) {
  server_.reply("/menu", R"({
    "Interface":[{"title":"公交车","icon":"icon_bus.png","iconType":"0","webURL":""},
                 {"title":"news","icon":"http://h/i.png","iconType":"1","webURL":"http://h/n"}, 7],
    "adVersion":"5",
    "advertisement":[
      {"page":"initPage","showType":"0","delay":"8","display":[{"content":"img/ads/a1.png","webURL":"http://h/a"}, 3, {"content":"plain"}]},
      {"page":"mainPage","showType":"1","delay":3,"display":[{"content":"img/ads/b.png"}]},
      {"page":"mainPage","showType":"0"},
      {"showType":"0"}
    ]})");
  auto menu = handler_.getInterface(server_.url("/menu"), 4);
  ASSERT_TRUE(menu);
  ASSERT_EQ(menu->size(), 2u);
  EXPECT_EQ((*menu)[0]->title, "公交车");
  EXPECT_EQ((*menu)[1]->iconType, "1");
  // "icon_bus.png" has no slash, so no path is taken from it.
  EXPECT_FALSE((*menu)[0]->path);
  EXPECT_EQ(ConstData::serverAdVersion(), 5);
  EXPECT_TRUE(ConstData::adChanged());

  auto ads = ConstData::adMap();
  ASSERT_EQ(ads.size(), 2u);
  auto init = ads.at("initPage");
  EXPECT_EQ(init->delay, 8);
  ASSERT_TRUE(init->iList);
  // Of three display entries the bare 3 is skipped. An object without webURL is kept.
  ASSERT_EQ(init->iList->size(), 2u) << "a display element that is not an object is skipped";
  EXPECT_EQ((*init->iList)[0]->icon, "img/ads/a1.png");
  // The path is the text after the last slash of content, so "img/ads/a1.png" gives "a1.png".
  EXPECT_EQ((*init->iList)[0]->path, "a1.png");
  EXPECT_EQ((*init->iList)[0]->webURL, "http://h/a");
  EXPECT_FALSE((*init->iList)[1]->path) << "no slash, no path";
  auto main = ads.at("mainPage");
  // The replacing advert has neither delay nor display, so delay reads 0 and iList is present but
  // empty.
  EXPECT_EQ(main->showType, "0") << "a later advert of the same page replaces the earlier";
  EXPECT_EQ(main->delay, 0);
  ASSERT_TRUE(main->iList);
  EXPECT_TRUE(main->iList->empty());
}

// An equal version clears adChanged. A version sent as a JSON number is not read, so both the flag
// and the stored version stay as they were.
TEST_F(DBHandlerTest, GetInterfaceVersionRules) {
  // Same version: not changed.
  server_.reply("/menu", R"({"adVersion":"5"})");
  ASSERT_TRUE(handler_.getInterface(server_.url("/menu"), 5));
  EXPECT_FALSE(ConstData::adChanged());
  EXPECT_EQ(ConstData::serverAdVersion(), 5);

  // A version sent as a number changes neither.
  ConstData::setAdChanged(true);
  // The flag was set just before, so an unchanged flag is distinguishable from a reset one.
  server_.reply("/menu", R"({"adVersion":6})");
  ASSERT_TRUE(handler_.getInterface(server_.url("/menu"), 5));
  EXPECT_TRUE(ConstData::adChanged());
  EXPECT_EQ(ConstData::serverAdVersion(), 5);
}

// A body without "Interface", or one that cannot be parsed, returns no menu and leaves the stored
// adverts and version untouched. An "Interface" key, even an empty one, counts as a usable reply,
// and then the adverts are rebuilt from a missing "advertisement", which empties them.
TEST_F(DBHandlerTest, GetInterfaceWithoutAUsableReplyLeavesTheAdvertsAlone) {
  auto kept = std::make_shared<data::AdvertBean>();
  kept->page = "mainPage";
  ConstData::putAdvert("mainPage", kept);
  ConstData::setServerAdVersion(3);
  for (const char* body : {"{}", "[]", "", "nonsense"}) {
    server_.reply("/menu", body);
    EXPECT_FALSE(handler_.getInterface(server_.url("/menu"), 1)) << body;
    EXPECT_EQ(ConstData::adMap().size(), 1u);
    EXPECT_EQ(ConstData::serverAdVersion(), 3);
  }
  // A reply with only an empty menu empties the adverts and gives a present empty list.
  server_.reply("/menu", R"({"Interface":[]})");
  auto menu = handler_.getInterface(server_.url("/menu"), 1);
  ASSERT_TRUE(menu);
  EXPECT_TRUE(menu->empty());
  EXPECT_TRUE(ConstData::adMap().empty());
}

// Two of the three elements come back. sxx "x" is kept as an empty sxx, and the element holding
// only beginTime is not returned. The request posts lineCode and sxx.
TEST_F(DBHandlerTest, TheUnusedRequestsWorkToo) {
  data::LineBean line;
  line.lineCode = 7;
  line.sxx = 0;
  server_.reply("/fl",
                R"([{"lineCode":"7","sxx":"0","beginTime":"05:00","endTime":"23:00"},{"sxx":"x"},{"beginTime":"1"}])");
  auto times = handler_.getIOSLineFirstLastStation(server_.url("/fl"), line);
  ASSERT_EQ(times.size(), 2u);
  EXPECT_EQ(times[0].beginTime, "05:00");
  EXPECT_EQ(times[0].sxx, 0);
  EXPECT_FALSE(times[1].sxx);
  EXPECT_EQ(server_.requests().back().body, "lineCode=7&sxx=0");

  // getNotice appends to the caller's vector, growing it from 1 to 2, and returns the IsEnd text.
  // Its request posts B and Len. A reply without "Data" returns no value and leaves the vector as
  // it was.
  std::vector<data::NoticeBean> notices(1);
  server_.reply("/n", R"({"Data":[{"Title":"t","Content":"c"}],"IsEnd":"1"})");
  EXPECT_EQ(handler_.getNotice(server_.url("/n"), 0, 10, notices), "1");
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[1].title, "t");
  EXPECT_EQ(server_.requests().back().body, "B=0&Len=10");
  server_.reply("/n", "[]");
  EXPECT_FALSE(handler_.getNotice(server_.url("/n"), 0, 10, notices));
  EXPECT_EQ(notices.size(), 2u);
}
