// The stop-table reader held to the JSON library's reading of the same bytes
// (StopTableSaxReader): every reply of a table of odd cases, thousands of
// damaged variants of a real-shaped reply, and a whole real-shaped city must
// give the same stops, the same skipped count, or the same refusal.
#include "data/server/StopTableReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

#include "AppTest.h"
#include "RealShapedCity.h"
#include "StopTableSaxReader.h"
#include "platform/core/AppFolders.h"

using data::StopTableReader;
using data::StopTableSaxReader;

namespace {

// Turns a reading into text so that two readers can be compared with one EXPECT_EQ and a readable
// difference. A refusal prints as "not JSON". Each stop prints its optional fields, or "-" when a
// field is empty, and its coordinates as raw 64-bit patterns.
std::string describe(const std::optional<StopTableReader::Result>& r) {
  if (!r) return "not JSON";
  std::ostringstream out;
  out << r->stops.size() << " stops, " << r->skipped << " skipped:";
  for (const auto& z : r->stops) {
    // A generic lambda, so one body serves every optional field type. It dereferences only when
    // the value is set.
    auto opt = [&](const auto& v) {
      if (v) {
        out << *v;
      } else {
        out << "-";
      }
      out << "|";
    };
    out << " [";
    opt(z.xl);
    opt(z.xlName);
    opt(z.zd);
    opt(z.zdname);
    opt(z.sxx);
    // Bit patterns: both readers must compute the very same doubles.
    uint64_t jd, wd;
    // Dereferences jd and wd unchecked, since every stop either reader returns carries both
    // coordinates. memcpy reads the double's bits without converting them.
    std::memcpy(&jd, &*z.jd, sizeof jd);
    std::memcpy(&wd, &*z.wd, sizeof wd);
    out << jd << "|" << wd << "]";
  }
  return out.str();
}

// What both readers make of `body`, as comparable text.
void expectSameReading(const std::string& body, const std::string& label) {
  // Both readers get the very same bytes. Only agreement is required, not any particular result,
  // so each case below tests sameness.
  EXPECT_EQ(describe(StopTableReader::read(body)), describe(StopTableSaxReader::read(body))) << label;
}

std::string readFile(const std::filesystem::path& p) { return platform::AppFolders::readFile(p).value_or(""); }

// A complete element with every required field plus XLMC, used wherever a valid stop is needed.
const std::string kGood = R"({"ZDNAME":"A","ZD":1,"JD":"0","WD":"0","XL":"7","XLMC":"S40","SXX":"0"})";
std::string list(const std::string& elements) { return R"({"list":[)" + elements + "]}"; }
// ZD is spliced in unquoted, so the text can be any JSON token or none.
std::string withZd(const std::string& zd) {
  return list(R"({"ZDNAME":"A","ZD":)" + zd + R"(,"JD":"0","WD":"0","XL":"7","SXX":"0"})");
}
// The name goes inside quotes unchanged, so escapes and raw bytes reach the readers as written.
std::string withName(const std::string& name) {
  return list(R"({"ZDNAME":")" + name + R"(","ZD":1,"JD":"0","WD":"0","XL":"7","SXX":"0"})");
}

}  // namespace

TEST(StopTableReaderTest, ReadsWhatTheJsonLibraryReads) {
  // 3000 opening brackets followed by 3000 closing ones, to see that both readers treat deep
  // nesting alike, both outside the list and inside a stop's value.
  const std::string deep = std::string(3000, '[') + std::string(3000, ']');
  const std::vector<std::pair<const char*, std::string>> cases = {
      // Shapes of the whole reply.
      {"empty", ""},
      {"white space only", " \r\n\t"},
      {"no keys", "{}"},
      {"top-level array", "[" + kGood + "]"},
      {"top-level text", R"("list")"},
      {"top-level number", "1"},
      {"top-level literal", "null"},
      {"empty list", R"({"list":[]})"},
      {"one stop", list(kGood)},
      {"white space everywhere",
       " {\r\n \"list\" :\t[ {\"ZDNAME\" : \"A\" , \"ZD\" : 1 ,\"JD\":\"0\",\"WD\":\"0\",\"XL\":\"7\",\"SXX\":\"0\" } "
       "] } \n"},
      {"byte-order mark", "\xEF\xBB\xBF" + list(kGood)},
      {"half a byte-order mark", "\xEF\xBB" + list(kGood)},
      {"byte-order mark after a blank", " \xEF\xBB\xBF" + list(kGood)},
      {"another character first", "\xEF\xBC\x81" + list(kGood)},
      {"trailing text", list(kGood) + " x"},
      {"two documents", list(kGood) + list(kGood)},
      {"trailing comma in the list", R"({"list":[)" + kGood + ",]}"},
      {"trailing comma in the object", R"({"list":[)" + kGood + "],}"},
      {"leading comma", R"({,"list":[]})"},
      {"missing colon", R"({"list" []})"},
      {"key without quotes", R"({list:[]})"},
      {"single quotes", R"({'list':[]})"},
      {"comment", R"({"list":[]} // done)"},
      {"unclosed", R"({"list":[)" + kGood},
      {"unclosed text", R"({"list":[{"ZDNAME":"A)"},
      {"vertical tab is no white space", "{\v\"list\":[]}"},
      {"form feed is no white space", "{\f\"list\":[]}"},
      {"NUL byte after the reply", std::string("{\"list\":[]}\0", 12)},
      {"NUL byte before bad bytes", std::string("{\"list\":[]} \0\xff{", 15)},
      {"NUL byte inside the reply", std::string("{\"list\":\0[]}", 12)},
      {"deep nesting elsewhere", R"({"other":)" + deep + R"(,"list":[)" + kGood + "]}"},
      {"deep nesting in a value",
       list(R"({"ZDNAME":)" + deep + R"(,"ZD":1,"JD":"0","WD":"0","XL":"7","SXX":"0"},)" + kGood)},
      {"unbalanced nesting", R"({"other":[[[]],"list":[]})"},
      // The list and its elements.
      {"later list wins",
       R"({"list":[)" + kGood + R"(],"list":[{"ZDNAME":"B","ZD":2,"JD":"0","WD":"0","XL":"7","SXX":"1"}]})"},
      {"list replaced by a text", R"({"list":[)" + kGood + R"(],"list":"x"})"},
      {"list replaced by an object", R"({"list":[)" + kGood + R"(],"list":{"list":[1]}})"},
      {"list replaced, skipped counted anew", R"({"list":[1,2,3],"list":[4,)" + kGood + "]}"},
      {"empty list replaces", R"({"list":[)" + kGood + R"(],"list":[]})"},
      {"list as a number", R"({"list":5})"},
      {"other keys around", R"({"a":{"list":[1]},"list":[)" + kGood + R"(],"b":[[]]})"},
      {"elements of every kind", list(R"(1,"x",null,true,[],[)" + kGood + "],{}," + kGood)},
      {"later duplicate key wins", list(R"({"ZDNAME":"A","ZDNAME":"C","ZD":1,"JD":"0","WD":"0","XL":"7","SXX":"0"})")},
      {"later duplicate removes", list(R"({"ZDNAME":"A","ZD":1,"JD":"0","WD":"0","XL":"7","SXX":"0","ZDNAME":null})")},
      {"nested value is no text", list(R"({"ZDNAME":{"x":"A"},"ZD":1,"JD":"0","WD":"0","XL":"7","SXX":"0"},)" + kGood)},
      {"key with escapes", list(R"({"\u005aDNAME":"A","Z\u0044":1,"JD":"0","WD":"0","XL":"7","SXX":"0"})")},
      {"list key with escapes", R"({"li\u0073t":[)" + kGood + "]}"},
      {"keys are exact", list(R"({"zdname":"A","ZD":1,"JD":"0","WD":"0","XL":"7","SXX":"0"})")},
      {"missing name", list(R"({"ZD":1,"JD":"0","WD":"0","XL":"7","SXX":"0"})")},
      {"missing line", list(R"({"ZDNAME":"A","ZD":1,"JD":"0","WD":"0","SXX":"0"})")},
      {"line and direction no integers", list(R"({"ZDNAME":"A","ZD":1,"JD":"0","WD":"0","XL":"K1","SXX":""})")},
      {"line as a number", list(R"({"ZDNAME":"A","ZD":1,"JD":"0","WD":"0","XL":7,"SXX":"0"})")},
      {"line name not a text", list(R"({"ZDNAME":"A","ZD":1,"JD":"0","WD":"0","XL":"7","XLMC":5,"SXX":"0"})")},
      {"coordinates with signs",
       list(R"({"ZDNAME":"A","ZD":1,"JD":"+70456789","WD":"-1000000","XL":"-7","SXX":"+1"})")},
      {"coordinate with a blank", list(R"({"ZDNAME":"A","ZD":1,"JD":" 5","WD":"0","XL":"7","SXX":"0"})")},
      {"coordinate as a decimal", list(R"({"ZDNAME":"A","ZD":1,"JD":"1.5","WD":"0","XL":"7","SXX":"0"})")},
      {"coordinate out of range",
       list(R"({"ZDNAME":"A","ZD":1,"JD":"9223372036854775808","WD":"0","XL":"7","SXX":"0"})")},
      // Numbers.
      {"zd 0", withZd("0")},
      {"zd -0", withZd("-0")},
      {"zd negative", withZd("-12")},
      {"zd leading zero", withZd("01")},
      {"zd plus sign", withZd("+1")},
      {"zd lone minus", withZd("-")},
      {"zd fraction", withZd("1.5")},
      {"zd integral fraction", withZd("1.0")},
      {"zd dot without digits", withZd("1.")},
      {"zd dot first", withZd(".5")},
      {"zd exponent", withZd("1e2")},
      {"zd signed exponent", withZd("1E+2")},
      {"zd exponent without digits", withZd("1e")},
      {"zd largest", withZd("9223372036854775807")},
      {"zd one more", withZd("9223372036854775808")},
      {"zd smallest", withZd("-9223372036854775808")},
      {"zd one less", withZd("-9223372036854775809")},
      {"zd largest unsigned", withZd("18446744073709551615")},
      {"zd beyond unsigned", withZd("18446744073709551616")},
      {"zd beyond a double", withZd("1e400")},
      {"zd below a double", withZd("-1e400")},
      {"zd tiny", withZd("1e-400")},
      {"zd of 400 digits", withZd(std::string(400, '9'))},
      {"zd as text", withZd(R"("1")")},
      {"zd as literal", withZd("true")},
      {"zd misspelt literal", withZd("tru")},
      {"zd NaN", withZd("NaN")},
      {"zd Infinity", withZd("Infinity")},
      {"zd hexadecimal", withZd("0x10")},
      // Texts.
      {"escapes", withName(R"(A\"B\\C\/D\bE\fF\nG\rH\tI)")},
      {"unicode escape", withName(R"(caf\u00e9 \u7AD9)")},
      {"surrogate pair", withName(R"(\ud83d\ude8C)")},
      {"escaped NUL", withName(R"(A\u0000B)")},
      {"lone high surrogate", withName(R"(\ud83d)")},
      {"high surrogate then a letter", withName(R"(\ud83dx)")},
      {"high surrogate then another escape", withName(R"(\ud83d\u0041)")},
      {"lone low surrogate", withName(R"(\ude8c)")},
      {"short unicode escape", withName(R"(\u12)")},
      {"bad hex digit", withName(R"(\u12g4)")},
      {"unknown escape", withName(R"(\x41)")},
      {"escape at the end", R"({"list":[{"ZDNAME":"\)"},
      {"raw tab in a text", withName("A\tB")},
      {"raw control character", withName("A\x01"
                                         "B")},
      {"raw NUL in a text",
       R"({"list":[{"ZDNAME":")" + std::string(1, '\0') + R"(","ZD":1,"JD":"0","WD":"0","XL":"7","SXX":"0"}]})"},
      {"DEL is allowed", withName("A\x7f"
                                  "B")},
      {"UTF-8 text", withName("圣乔治渡轮总站")},
      {"bad UTF-8", withName("A\xff"
                             "B")},
      {"overlong UTF-8", withName("\xC0\xAF")},
      {"encoded surrogate", withName("\xED\xA0\x80")},
      {"cut UTF-8", withName("\xE7\xAB")},
  };
  // Each pair becomes one comparison, with the label identifying the case on failure.
  for (const auto& [label, body] : cases) expectSameReading(body, label);
}

// Starts from one valid reply, then applies thousands of random small damages, and requires both
// readers to agree on every result.
TEST(StopTableReaderTest, DamagedRepliesAreReadAsTheJsonLibraryReadsThem) {
  // A real-shaped reply of a few lines, with escapes and non-ASCII names.
  std::string base = R"({"list":[)";
  // The names bring escaped quotes, non-ASCII text and an escaped slash, so damage can land inside
  // escapes and multi-byte characters.
  const char* names[] = {"RICHMOND TERR/POST LN", "St. George \"Ferry\" Terminal", "圣乔治 \u00e9", "A\\/B"};
  // Twelve elements: XL steps every five elements, SXX alternates, and ZD counts from 1.
  for (int i = 0; i < 12; ++i) {
    if (i) base += ",";
    base += R"({"ZDNAME":")" + std::string(names[i % 4]) + R"(","ZD":)" + std::to_string(i + 1) +
            R"(,"JD":"-44511161","WD":"24371409","XL":")" + std::to_string(100 + i / 5) + R"(","XLMC":"S4)" +
            std::to_string(i / 5) + R"(","SXX":")" + std::to_string(i % 2) + R"("})";
  }
  // A trailing key holding values of every kind, which the reader must pass over, so damage there
  // tests skipping too.
  base += R"(],"extra":[true,false,null,-1.5e3,{"k":"v"}]})";
  expectSameReading(base, "undamaged");

  // Bytes that mean something to a JSON reader, or break UTF-8.
  const std::string meaningful =
      std::string("{}[]:,\"\\ \t\n0123456789-+.eEtrufalsn/u", 37) + std::string("\0\x1f\xc3\xa9\xe7\xff", 6);
  // A fixed seed makes every run damage the reply identically, so any failure reproduces.
  std::mt19937 rng(20240614);
  // Uniform over 0 to n - 1, so n must be at least 1; the loop condition keeps body non-empty
  // before each pick.
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  for (int round = 0; round < 6000; ++round) {
    std::string body = base;
    // Between one and three damages per round.
    const int damages = 1 + static_cast<int>(pick(3));
    for (int d = 0; d < damages && !body.empty(); ++d) {
      const size_t at = pick(body.size());
      // Delete one byte, insert one, overwrite one, duplicate a slice of 1 to 12 bytes taken from
      // a random spot, or truncate at the position.
      switch (pick(5)) {
        case 0: body.erase(at, 1); break;
        case 1: body.insert(at, 1, meaningful[pick(meaningful.size())]); break;
        case 2: body[at] = meaningful[pick(meaningful.size())]; break;
        case 3: body.insert(at, body.substr(pick(body.size()), 1 + pick(12))); break;
        case 4: body.resize(at); break;
      }
    }
    expectSameReading(body, "round " + std::to_string(round) + ": " + body);
    // Stops at the first disagreement so the log shows one clear case instead of thousands.
    if (HasFailure()) break;  // one damaged reply tells enough
  }
}

TEST(StopTableReaderTest, ARealShapedCityIsReadAlike) {
  const auto dir = testsupport::makeTempDir("busrider-city-");
  const auto city = testsupport::RealShapedCity::write(dir, 3);
  const std::string body = readFile(city.stopsFile);
  // The full reading must keep every row of the generated city and skip none, and it must match
  // the library's reading as well.
  auto fast = StopTableReader::read(body);
  ASSERT_TRUE(fast);
  EXPECT_EQ(fast->stops.size(), city.rows);
  EXPECT_EQ(fast->skipped, 0u);
  EXPECT_EQ(describe(fast), describe(StopTableSaxReader::read(body)));

  // The reading tells how far it has come, about every megabyte, always
  // between two stops, never beyond the body.
  struct Count : StopTableReader::Sink {
    void stop(const data::StopRow&) override { ++stops; }
    void restart() override {}
    size_t stops = 0;
  } count;
  std::vector<size_t> passed;
  // The callback reports how far the reading has come. The returned value is the skipped count,
  // which must be 0 here.
  EXPECT_EQ(StopTableReader::read(body, count, [&](size_t at) { passed.push_back(at); }), 0u);
  EXPECT_EQ(count.stops, city.rows);
  // The body must exceed 1 MiB plus a margin, so at least one report is due.
  ASSERT_GT(body.size(), (1u << 20) + 1000);
  ASSERT_FALSE(passed.empty());
  // At most one report per whole MiB: a 3.5 MiB body gives at most 3.
  EXPECT_LE(passed.size(), body.size() >> 20);
  size_t before = 0;
  for (const size_t at : passed) {
    // Reports come at least 1 MiB apart, with the first measured from offset 0.
    EXPECT_GE(at - before, 1u << 20);
    EXPECT_LT(at, body.size());
    // The byte just before a reported offset closes a stop element, so reports fall only between
    // stops.
    EXPECT_EQ(body[at - 1], '}') << "between two stops";
    before = at;
  }
  std::filesystem::remove_all(dir);
}

// Stops reach the sink as each element closes, not after the whole reply. A later "list" that
// replaces one holding stops triggers restart, while one that replaces only skipped elements does
// not. The skipped count returned is the final list's. Bytes that turn out not to be JSON still
// leave the already-delivered stops, but give no finished call and no result.
TEST(StopTableReaderTest, HandsEachStopOverAsItsElementEnds) {
  struct Recorder : StopTableReader::Sink {
    void stop(const data::StopRow& row) override { events.push_back(std::string(row.zdname)); }
    void restart() override { events.push_back("restart"); }
    void finished() override { events.push_back("finished"); }
    std::vector<std::string> events;
  };
  const std::string b = R"({"ZDNAME":"B","ZD":2,"JD":"0","WD":"0","XL":"7","SXX":"1"})";
  struct Case {
    const char* label;
    std::string body;
    std::vector<std::string> events;
    std::optional<size_t> skipped;
  };
  const std::vector<Case> cases = {
      {"in reply order", list(kGood + ",1," + b), {"A", "B", "finished"}, 1},
      {"a later list voids the stops",
       R"({"list":[)" + kGood + R"(,2],"list":[)" + b + "]}",
       {"A", "restart", "B", "finished"},
       0},
      {"nothing to void", R"({"list":[1],"list":[)" + b + "]}", {"B", "finished"}, 0},
      {"not JSON after all", R"({"list":[)" + kGood + "]", {"A"}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Recorder r;
    EXPECT_EQ(StopTableReader::read(c.body, r), c.skipped) << c.label;
    EXPECT_EQ(r.events, c.events) << c.label;
  }
}
