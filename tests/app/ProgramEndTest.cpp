// The end of the programs busrider-demo and busrider while the store still
// reads the indexes of a large stored city at open: on each way a program
// ends (a failed step, the end of a script, a failed script line, quit, a
// signal, the first frame, a run without a window), many times over, its
// status is its own, never an abort. The city is four times the size of
// Staten Island (about 18,000 stop rows), served by the local bus-data server
// whose newer stop table is no JSON, so that a start ends in a few requests.
#include <gtest/gtest.h>
#include <signal.h>

#include "AppTest.h"
#include "BusDataServer.h"
#include "ChildProcess.h"
#include "RealShapedCity.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

class ProgramEndTest : public ::testing::Test {
 protected:
  // The city stored in the home by a first run of the demo, and the server
  // with the newer, broken stop table.
  void SetUp() override {
    dir_ = testsupport::makeTempDir("busrider-program-end-");
    demo_ = testsupport::buildDir() / "src" / "app" / "busrider-demo";
    busrider_ = testsupport::buildDir() / "src" / "app" / "busrider";
    ASSERT_TRUE(fs::exists(demo_)) << demo_;
    ASSERT_TRUE(fs::exists(busrider_)) << busrider_;
    const auto city = testsupport::RealShapedCity::write(dir_ / "city", 4);
    ASSERT_GT(city.rows, 18000u);
    testsupport::BusDataServer::Options options;
    options.stopsFile = city.stopsFile;
    options.scheduleFile = city.scheduleFile;
    {
      testsupport::BusDataServer stored(options);
      ChildProcess run(demo_, {}, env(stored), dir_);
      ASSERT_EQ(run.wait(120s), 0) << run.errors() << run.output();
      ASSERT_NE(run.output().find(" stop rows"), std::string::npos) << run.output();
    }
    options.dataVersion = "2";
    newer_ = std::make_unique<testsupport::BusDataServer>(options);
    newer_->setFault(busdata::Server::kStopsPath, busdata::Fault::MalformedJson);
  }
  void TearDown() override {
    newer_.reset();
    fs::remove_all(dir_);
  }

  std::map<std::string, std::string> env(const testsupport::BusDataServer& server) const {
    return {{"BUSRIDER_HOME", (dir_ / "home").string()},
            {"BUSRIDER_DIRECTORY_URL1", server.directoryUrl()},
            {"BUSRIDER_DIRECTORY_URL2", server.directoryUrl()},
            {"BUSRIDER_STORE_HOST", "127.0.0.1:" + std::to_string(server.storePort())},
            {"BUSRIDER_AUDIO", "off"}};
  }

  fs::path dir_, demo_, busrider_;
  std::unique_ptr<testsupport::BusDataServer> newer_;
};

// The demo's update fails on the broken stop table (status 1) while the
// store reads; the program stops the reading and waits for it.
TEST_F(ProgramEndTest, TheDemoEndingDuringTheIndexReadingGivesItsStatusEveryTime) {
  constexpr int kRuns = 20;
  int otherStatus = 0;
  for (int i = 0; i < kRuns; ++i) {
    SCOPED_TRACE("run " + std::to_string(i + 1));
    ChildProcess run(demo_, {}, env(*newer_), dir_);
    const auto status = run.wait(60s);
    EXPECT_EQ(status, 1) << run.errors() << run.output();
    if (status != 1) ++otherStatus;
    EXPECT_NE(run.output().find("公交信息下载失败！"), std::string::npos) << run.output();
  }
  EXPECT_EQ(otherStatus, 0) << "of " << kRuns << " runs";
  EXPECT_EQ(newer_->count(busdata::Server::kStopsPath), kRuns);
}

// Every way the busrider program ends, each a few times, while the store
// reads at the launch.
TEST_F(ProgramEndTest, BusriderEndingDuringTheIndexReadingGivesItsStatusOnEveryWay) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    const char* input;       // the script's lines, then its end
    const char* signalWhen;  // SIGINT once this is on standard output or error
    int status;
  } cases[] = {
      {"the end of a script", {"--script", "-"}, {}, "", nullptr, 0},
      {"a script line that fails", {"--script", "-"}, {}, "tap nothing-like-it\n", nullptr, 1},
      {"quit", {"--script", "-"}, {}, "quit\nwait 60\n", nullptr, 0},
      {"SIGINT while a script waits", {"--script", "-"}, {}, nullptr, "== start", 0},
      {"the first frame", {"--exit-after-first-frame"}, {{"SDL_VIDEODRIVER", "dummy"}}, nullptr, nullptr, 0},
      {"SIGINT without a window",
       {},
       {{"SDL_VIDEODRIVER", "no-such-driver"}},
       nullptr,
       "running without a window until Ctrl-C",
       0},
  };
  constexpr int kRuns = 3;
  for (const auto& c : cases) {
    for (int i = 0; i < kRuns; ++i) {
      SCOPED_TRACE(std::string(c.name) + ", run " + std::to_string(i + 1));
      auto e = env(*newer_);
      for (const auto& [k, v] : c.env) e[k] = v;
      ChildProcess run(busrider_, c.args, e, dir_, c.args.size() > 0 && c.args[0] == "--script");
      if (c.input) {
        run.write(c.input);
        run.closeInput();
      }
      if (c.signalWhen) {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while ((run.output() + run.errors()).find(c.signalWhen) == std::string::npos && run.running() &&
               std::chrono::steady_clock::now() < deadline)
          run.wait(20ms);
        run.signal(SIGINT);
      }
      EXPECT_EQ(run.wait(60s), c.status) << run.errors() << run.output();
      EXPECT_EQ(run.errors().find("work threads still running"), std::string::npos) << run.errors();
    }
  }
}

}  // namespace
