// The reading on a thread of its own held to the plain reading: both sinks
// hear the very calls the plain reading makes, in order, each on its own
// thread, over replies of every shape and many batches; a sink that fails
// ends the reading without a hang.
#include "data/server/StopTableReadAhead.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "AppTest.h"
#include "RealShapedCity.h"
#include "platform/core/AppFolders.h"
#include "platform/core/Thread.h"

using data::StopRow;
using data::StopTableReadAhead;
using data::StopTableReader;

namespace {

// Writes down every call as text, and the threads it heard them on.
class Recorder : public StopTableReader::Sink {
 public:
  void stop(const StopRow& row) override {
    note();
    std::ostringstream out;
    uint64_t jd, wd;
    std::memcpy(&jd, &row.jd, sizeof jd);
    std::memcpy(&wd, &row.wd, sizeof wd);
    out << row.zdname << "|" << row.zd << "|" << jd << "|" << wd << "|" << (row.xl ? std::to_string(*row.xl) : "-")
        << "|" << (row.sxx ? std::to_string(*row.sxx) : "-") << "|"
        << (row.xlName ? "\"" + std::string(*row.xlName) + "\"" : "-");
    calls.push_back(out.str());
  }
  void restart() override {
    note();
    calls.push_back("restart");
  }
  void finished() override {
    note();
    calls.push_back("finished");
  }
  // Throws at its `n`-th call (counted from 1).
  void failAt(size_t n) { failAt_ = n; }

  std::vector<std::string> calls;
  std::set<std::thread::id> threads;

 private:
  void note() {
    threads.insert(std::this_thread::get_id());
    if (++calls_ == failAt_) throw std::runtime_error("the sink failed");
  }
  size_t calls_ = 0;
  size_t failAt_ = 0;
};

std::string stop(const std::string& name, int zd, int line, int sxx) {
  return R"({"ZDNAME":")" + name + R"(","ZD":)" + std::to_string(zd) + R"(,"JD":"-44511161","WD":"24371409","XL":")" +
         std::to_string(line) + R"(","XLMC":"S)" + std::to_string(line) + R"(","SXX":")" + std::to_string(sxx) +
         R"("})";
}
std::string stops(int n, const std::string& prefix) {
  std::string out;
  for (int i = 0; i < n; ++i) out += (i ? "," : "") + stop(prefix + std::to_string(i), i, 100 + i / 40, (i / 20) % 2);
  return out;
}
std::string readFile(const std::filesystem::path& p) { return platform::AppFolders::readFile(p).value_or(""); }

// Replies of every shape, over one batch and many, and a real-shaped city
// (whose files are written into `dir`).
std::vector<std::pair<const char*, std::string>> replies(const std::filesystem::path& dir) {
  const auto city = testsupport::RealShapedCity::write(dir, 2);
  const std::string incomplete = R"({"ZDNAME":"X","ZD":1,"JD":"0","WD":"0","XL":"K","SXX":"0"})";
  return {
      {"empty list", R"({"list":[]})"},
      {"not JSON", "{"},
      {"no list", R"({"other":[1]})"},
      {"one stop", R"({"list":[)" + stop("A", 1, 7, 0) + "]}"},
      {"skipped and incomplete elements", R"({"list":[1,)" + incomplete + "," + stop("A", 1, 7, 0) + ",null]}"},
      {"many batches", R"({"list":[)" + stops(5000, "S") + "]}"},
      {"a later list after many batches",
       R"({"list":[)" + stops(3000, "S") + R"(],"list":[)" + stops(2500, "T") + "]}"},
      {"a later list right at a batch's end",
       R"({"list":[)" + stops(1024, "S") + R"(],"list":[)" + stops(1024, "T") + "]}"},
      {"a later empty list", R"({"list":[)" + stops(2000, "S") + R"(],"list":[]})"},
      {"not JSON after many batches", R"({"list":[)" + stops(4000, "S") + "]"},
      {"bad UTF-8 at the end", R"({"list":[)" + stops(4000, "S") + "]}\xff"},
      {"a real-shaped city", readFile(city.stopsFile)},
  };
}

}  // namespace

TEST(StopTableReadAheadTest, BothSinksHearWhatThePlainReadingTellsEachOnItsOwnThread) {
  const auto dir = testsupport::makeTempDir("busrider-readahead-");
  const auto cases = replies(dir);
  for (const auto& [label, body] : cases) {
    SCOPED_TRACE(label);
    Recorder plain, sink, alongside;
    const auto expected = StopTableReader::read(body, plain);
    EXPECT_EQ(StopTableReadAhead::read(body, sink, &alongside), expected);
    EXPECT_EQ(sink.calls, plain.calls);
    EXPECT_EQ(alongside.calls, plain.calls);
    EXPECT_LE(sink.threads.size(), 1u);
    EXPECT_TRUE(sink.threads.empty() || sink.threads.count(std::this_thread::get_id()));
    EXPECT_LE(alongside.threads.size(), 1u);
    EXPECT_FALSE(alongside.threads.count(std::this_thread::get_id()));

    Recorder alone;
    EXPECT_EQ(StopTableReadAhead::read(body, alone), expected);
    EXPECT_EQ(alone.calls, plain.calls);
  }
  std::filesystem::remove_all(dir);
}

// Without a thread to be had for the reading (none at all, or only the one
// for the sink alongside) the calling thread reads: both sinks still hear
// every call of the plain reading, in order.
TEST(StopTableReadAheadTest, WithoutAThreadForTheReadingTheCallingThreadReadsForBothSinks) {
  const auto dir = testsupport::makeTempDir("busrider-readahead-");
  const auto cases = replies(dir);
  struct Limit {
    const char* name;
    int threads;
    bool alongside;
  } limits[] = {{"no thread, one sink", 0, false},
                {"no thread, a sink alongside", 0, true},
                {"a thread only for the sink alongside", 1, true}};
  for (const auto& limit : limits) {
    for (const auto& [label, body] : cases) {
      SCOPED_TRACE(std::string(limit.name) + ": " + label);
      Recorder plain, sink, alongside;
      const auto expected = StopTableReader::read(body, plain);
      {
        platform::ThreadStartLimit threads(limit.threads);
        EXPECT_EQ(StopTableReadAhead::read(body, sink, limit.alongside ? &alongside : nullptr), expected);
      }
      EXPECT_EQ(sink.calls, plain.calls);
      EXPECT_TRUE(sink.threads.empty() || sink.threads == std::set{std::this_thread::get_id()});
      if (!limit.alongside) continue;
      EXPECT_EQ(alongside.calls, plain.calls);
      EXPECT_TRUE(alongside.threads.empty() || alongside.threads == std::set{std::this_thread::get_id()});
    }
  }
  std::filesystem::remove_all(dir);
}

TEST(StopTableReadAheadTest, AFailingSinkEndsTheReadingAndItsFailureGoesOn) {
  const std::string body = R"({"list":[)" + stops(20000, "S") + "]}";
  for (const size_t at : {size_t{1}, size_t{1024}, size_t{1025}, size_t{9000}, size_t{20000}, size_t{20001}}) {
    for (const bool sinkFails : {true, false}) {
      SCOPED_TRACE(std::string(sinkFails ? "the sink" : "the sink alongside") + " fails at call " + std::to_string(at));
      Recorder sink, alongside;
      (sinkFails ? sink : alongside).failAt(at);
      try {
        StopTableReadAhead::read(body, sink, &alongside);
        ADD_FAILURE() << "no failure came through";
      } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "the sink failed");
      }
      // The sink never hears the reading end when either failed.
      EXPECT_TRUE(sink.calls.empty() || sink.calls.back() != "finished");
    }
  }
}
