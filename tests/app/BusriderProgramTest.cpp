// The busrider program as a person runs it: the tour script against the
// local bus-data server, a script from standard input ended by SIGTERM, a
// start without any server, and the window under Xvfb driven by real clicks
// and keys.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "AppTest.h"
#include "BusDataServer.h"
#include "ChildProcess.h"
#include "XClient.h"
#include "platform/graphics/Image.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

class BusriderProgramTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    dir_ = testsupport::makeTempDir("busrider-program-");
    program_ = testsupport::buildDir() / "src" / "app" / "busrider";
    ASSERT_TRUE(fs::exists(program_)) << program_;
  }
  void TearDown() override {
    fs::remove_all(dir_);
    AppTest::TearDown();
  }
  // The environment of a run against the server's directory and store ports
  // (or against ports where nothing listens).
  std::map<std::string, std::string> env(const std::string& directoryUrl, int storePort) const {
    return {{"BUSRIDER_HOME", (dir_ / "home").string()},
            {"BUSRIDER_DIRECTORY_URL1", directoryUrl},
            {"BUSRIDER_DIRECTORY_URL2", directoryUrl},
            {"BUSRIDER_STORE_HOST", "127.0.0.1:" + std::to_string(storePort)},
            {"BUSRIDER_AUDIO", "off"}};
  }
  std::map<std::string, std::string> env(const testsupport::BusDataServer& server) const {
    return env(server.directoryUrl(), server.storePort());
  }
  // The printed screen after the echo of the first script line that reads `command`.
  static std::string after(const std::string& out, const std::string& command) {
    const auto at = out.find(": " + command + "\n");
    if (at == std::string::npos) return {};
    const auto next = out.find("\n== ", at + 1);
    return out.substr(at, next == std::string::npos ? std::string::npos : next - at);
  }

  fs::path dir_;
  fs::path program_;
};

TEST_F(BusriderProgramTest, TheTourScriptWalksTheScreensAndWritesScreenshots) {
  testsupport::BusDataServer server;
  const fs::path shots = testsupport::buildDir() / "screens" / "tour";
  fs::remove_all(shots);
  ChildProcess run(program_,
                   {"--script", (testsupport::sourceDir() / "scripts" / "tour.script").string(), "--virtual-clock",
                    "--server-clock", server.storeBase() + "/_control/time", "--screenshots", shots.string()},
                   env(server), dir_);
  ASSERT_TRUE(run.started());
  ASSERT_EQ(run.wait(120s), 0) << run.errors() << run.output();
  const std::string out = run.output();
  // Nothing on standard error but the synthesiser's own log (the reminder
  // sets it to its most talkative level).
  std::istringstream errors(run.errors());
  for (std::string l; std::getline(errors, l);) EXPECT_EQ(l.rfind("speech: ", 0), 0u) << l;
  // A first start: no city yet. The rider chooses one, and its stop table
  // is downloaded; the home screen then names it and shows its menu.
  EXPECT_NE(out.find("== start\n"), std::string::npos);
  EXPECT_NE(after(out, "wait 2").find("Button (8,7,76,30) \"选择城市\""), std::string::npos) << after(out, "wait 2");
  EXPECT_NE(after(out, "tap \"选择城市\"").find("Label (20,112,280,24) \"当前城市\""), std::string::npos);
  EXPECT_GT(server.count(busdata::Server::kStopsPath), 0);
  EXPECT_NE(after(out, "back").find("\"Staten Island\""), std::string::npos) << after(out, "back");
  EXPECT_NE(after(out, "back").find("\"公交资讯\""), std::string::npos) << after(out, "back");
  // The line search finds both directions of S40; the line opens on its
  // diagram with its live buses, which the bus tab lists; the stop search
  // lists the lines through the stop; the trip between two stops has its
  // plans and steps.
  EXPECT_NE(after(out, "type \"S40\"").find("S40 SAINT GEORGE FERRY/RAMP D S40 & S90"), std::string::npos);
  const std::string line = after(out, "tap \"S40 SAINT GEORGE FERRY\"");
  EXPECT_NE(line.find("\"[线路图] | 站点 | 车辆\""), std::string::npos) << line;
  EXPECT_NE(line.find("\"S40（上下行）\""), std::string::npos) << line;
  EXPECT_NE(after(out, "tab \"车辆\"").find("\"车辆目前位置\""), std::string::npos) << after(out, "tab \"车辆\"");
  // The ride: both marks set on the diagram, bus 100520 chosen in the bus
  // list; its reminders come one stop before each mark, on the server's time
  // that moved with the tour's, each naming its marked stop (boarding at
  // RICHMOND TERR/JEWETT AV, alighting at RICHMOND TERR/NORTH ST) with three
  // sounds and the text spoken.
  EXPECT_NE(after(out, "tap 279 400").find("\"请切换到车列表选择车辆\""), std::string::npos)
      << after(out, "tap 279 400");
  const std::string boarding = after(out, "wait 25");
  EXPECT_NE(boarding.find("\n该上车了！\n"), std::string::npos) << boarding;
  EXPECT_NE(boarding.find("\"距离RICHMOND TERR/JEWETT AV还有1站\""), std::string::npos) << boarding;
  EXPECT_NE(boarding.find("\"100520\""), std::string::npos) << boarding;
  const std::string alighting = after(out, "wait 85");
  EXPECT_NE(alighting.find("vibrationIndex: 0\nvibrationIndex: 0\nvibrationIndex: 0\n语音合成：开始合成\n"),
            std::string::npos)
      << alighting;
  EXPECT_NE(alighting.find("\n该下车了！\n"), std::string::npos) << alighting;
  EXPECT_NE(alighting.find("\"距离RICHMOND TERR/NORTH ST还有1站\""), std::string::npos) << alighting;
  EXPECT_NE(after(out, "wait 8").find("vibrationIndex: 0\nvibrationIndex: 0\nvibrationIndex: 0\n"), std::string::npos);
  EXPECT_NE(after(out, "wait 8").find("语音合成：播放已完成"), std::string::npos) << after(out, "wait 8");
  auto times = [&out](const std::string& text) {
    size_t n = 0;
    for (auto at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(times("该上车了！"), 1u);
  EXPECT_EQ(times("该下车了！"), 1u);
  EXPECT_EQ(times("vibrationIndex: "), 6u);
  // What the rider heard, written out: three alert sounds a second apart
  // for each reminder, and each text spoken from its WAV file.
  EXPECT_EQ(times("heard: sound 1007 (alert) at "), 6u);
  EXPECT_NE(alighting.find("heard: speech \"距离RICHMOND TERR/JEWETT AV还有1站\" ("), std::string::npos) << alighting;
  EXPECT_NE(after(out, "wait 8").find("heard: speech \"距离RICHMOND TERR/NORTH ST还有1站\" ("), std::string::npos);
  EXPECT_NE(after(out, "wait 8").find((dir_ / "home" / "Caches" / "speech").string()), std::string::npos);
  EXPECT_NE(after(out, "tab \"站点\"").find("\"线路 | [站点] | 换乘 | 站点换乘\""), std::string::npos);
  EXPECT_NE(after(out, "tap \"ELTINGVILLE/TRANSIT CENTER\"").find("ELTINGVILLE/TRANSIT CENTER-共"), std::string::npos)
      << after(out, "tap \"ELTINGVILLE/TRANSIT CENTER\"");
  EXPECT_NE(after(out, "tap \"搜索\"").find("\"S55路--S61路\""), std::string::npos) << after(out, "tap \"搜索\"");
  EXPECT_NE(after(out, "tap \"S55路--S61路\"").find("在VICTORY BLVD/BAY ST下车，到达终点站"), std::string::npos)
      << after(out, "tap \"S55路--S61路\"");
  // One picture for each screenshot step of the script.
  int steps = 0;
  std::ifstream script(testsupport::sourceDir() / "scripts" / "tour.script");
  for (std::string l; std::getline(script, l);) steps += l.rfind("screenshot ", 0) == 0 ? 1 : 0;
  int pngs = 0;
  for (const auto& f : fs::directory_iterator(shots)) {
    auto image = platform::Image::fromFile(f.path());
    ASSERT_TRUE(image) << f.path();
    EXPECT_EQ(image->pixelWidth(), 640);
    EXPECT_EQ(image->pixelHeight(), 1136);
    ++pngs;
  }
  EXPECT_GE(steps, 14);
  EXPECT_EQ(pngs, steps);
}

TEST_F(BusriderProgramTest, SigtermEndsAScriptFromStandardInputCleanly) {
  testsupport::BusDataServer server;
  ChildProcess run(program_, {"--script", "-", "--virtual-clock"}, env(server), dir_, true);
  ASSERT_TRUE(run.waitForOutput("== start", 60s)) << run.errors();
  // The city choice is stored when the rider presses 完成.
  run.write("wait 2\ntap 选择城市\ntap 选择城市\ntap 完成\n");
  ASSERT_TRUE(run.waitForOutput("== 4: tap \"完成\"", 60s)) << run.errors();
  // The script waits for its next line; the app's run loop goes on meanwhile.
  run.signal(SIGTERM);
  EXPECT_EQ(run.wait(60s), 0) << run.errors();
  EXPECT_NE(run.errors().find("busrider: SIGTERM, ending"), std::string::npos) << run.errors();
  // The user defaults were written on the way out: a new start knows the city.
  ChildProcess again(program_, {"--script", "-"}, env(server), dir_, true);
  again.write("outline\n");
  again.closeInput();
  ASSERT_EQ(again.wait(60s), 0) << again.errors();
  EXPECT_NE(after(again.output(), "outline").find("Button (8,7,111,30) \"Staten Island\""), std::string::npos)
      << again.output();
}

// An operator's script reaches what a rider's finger reaches: the search
// bar's 取消, a row of the station list by its stop name, and the map picker
// by a long press; each line comes out as it happens, even into a pipe.
TEST_F(BusriderProgramTest, AScriptReachesTheCancelButtonTheStationRowsAndTheMapPicker) {
  testsupport::BusDataServer server;
  ChildProcess run(program_,
                   {"--script", "-", "--virtual-clock", "--server-clock", server.storeBase() + "/_control/time",
                    "--screenshots", (dir_ / "shots").string()},
                   env(server), dir_, true);
  ASSERT_TRUE(run.waitForOutput("== start", 60s)) << run.errors();
  run.write(
      "wait 2\ntap 选择城市\ntap 选择城市\ntap 完成\nback\nwait 2\ntap 公交车\n"
      "tap 请输入公交线路\ntap 取消\n"
      "tap 请输入公交线路\ntype S40\ntap S40 SAINT GEORGE FERRY\nwait 10\ntab 站点\n"
      "tap RICHMOND TERR/WALL ST\nwait 3\nback\n"
      "tab 换乘\ntap 地图\nwait 1\nlongpress 160,300\nwait 1\nscreenshot map-picker.png\n"
      "screenshot ../outside.png\n");
  ASSERT_TRUE(run.waitForOutput("== 24: screenshot", 120s)) << run.errors() << run.output();
  const std::string out = run.output();
  // 取消 ends the search: the history table shows again under the bar.
  EXPECT_NE(after(out, "tap \"取消\"").find("\"最近搜索\""), std::string::npos) << after(out, "tap \"取消\"");
  EXPECT_NE(after(out, "tap \"取消\"").find("NavigationBar (0,20,320,44)"), std::string::npos);
  EXPECT_EQ(after(out, "tap \"取消\"").find("(screen unchanged)"), std::string::npos);
  // The row of the stop: its arrival is asked for.
  EXPECT_NE(after(out, "tap \"RICHMOND TERR/WALL ST\"").find("站点id="), std::string::npos)
      << after(out, "tap \"RICHMOND TERR/WALL ST\"");
  // The long press drops the picker's pin.
  EXPECT_EQ(after(out, "longpress 160,300").find("(screen unchanged)"), std::string::npos)
      << after(out, "longpress 160,300");
  EXPECT_TRUE(fs::is_regular_file(dir_ / "shots" / "map-picker.png"));
  const std::string errors = run.errors();
  for (const char* line : {"script line 9:", "script line 15:", "script line 21:"})
    EXPECT_EQ(errors.find(line), std::string::npos) << errors;
  EXPECT_NE(errors.find("script line 24: screenshot \"../outside.png\": refused: a screenshot name may not hold"),
            std::string::npos)
      << errors;
  EXPECT_FALSE(fs::exists(dir_ / "outside.png"));

  // On the real clock: the echo of a long wait is out while the wait runs.
  run.signal(SIGTERM);
  EXPECT_EQ(run.wait(60s), 1) << "a line failed: " << run.errors();
  ChildProcess slow(program_, {"--script", "-"}, env(server), dir_, true);
  slow.write("wait 6\nquit\n");
  ASSERT_TRUE(slow.waitForOutput("== 1: wait 6\n", 60s)) << slow.errors();
  EXPECT_EQ(after(slow.output(), "wait 6").find("Window (0,0,320,568)"), std::string::npos)
      << "the screen after the wait is not there yet";
  slow.closeInput();
  EXPECT_EQ(slow.wait(60s), 0) << slow.errors();
}

TEST_F(BusriderProgramTest, WithoutAServerTheAppShowsItsOwnAlertsAndEnds) {
  // Ports that nobody listens on: every request is refused at once.
  testsupport::BusDataServer gone;
  const std::string url = gone.directoryUrl();
  const int store = gone.storePort();
  gone.server().stop();
  ChildProcess run(program_, {"--script", "-", "--virtual-clock"}, env(url, store), dir_, true);
  run.write("wait 3\ntap 选择城市\nalert 确定\n");
  run.closeInput();
  ASSERT_EQ(run.wait(60s), 0) << run.errors();
  const std::string out = run.output();
  EXPECT_NE(out.find("getCityList http request failed!"), std::string::npos) << out;
  EXPECT_NE(after(out, "tap \"选择城市\"").find("alert: 提示 / 远程服务器获取失败，无法选择城市，请稍后再试！ [确定]"),
            std::string::npos)
      << out;
  EXPECT_EQ(after(out, "alert \"确定\"").find("alert:"), std::string::npos);
}

TEST_F(BusriderProgramTest, BadOptionsAndScriptsAreReportedAndHelpSaysWhatItDoes) {
  ChildProcess help(program_, {"--help"}, {}, dir_);
  EXPECT_EQ(help.wait(30s), 0);
  EXPECT_NE(help.output().find("usage: busrider"), std::string::npos);
  EXPECT_NE(help.output().find("tap TEXT"), std::string::npos);
  ChildProcess bad(program_, {"--scale", "10"}, {}, dir_);
  EXPECT_EQ(bad.wait(30s), 2);
  EXPECT_EQ(bad.errors(), "busrider: --scale needs a number from 0.5 to 4 (see busrider --help)\n");
  ChildProcess missing(program_, {"--script", (dir_ / "nothing.script").string()}, env("http://127.0.0.1:9/x", 9),
                       dir_);
  EXPECT_EQ(missing.wait(30s), 2);
  EXPECT_NE(missing.errors().find("busrider: cannot read the script"), std::string::npos) << missing.errors();
}

// The script that opens a line, watches it for a minute and goes back.
constexpr const char* kWatchALine =
    "wait 2\ntap 选择城市\ntap 选择城市\ntap 完成\nback\nwait 2\n"
    "tap 公交车\ntap 请输入公交线路\ntype S40\ntap S40 SAINT GEORGE FERRY\n";

// A bus-data server whose live buses come slowly or never: each poll of the
// line blocks the app (requests are made on the main thread) up to its
// time-out. The script still goes on in about its own time, and SIGTERM
// ends the app within one request's time-out.
TEST_F(BusriderProgramTest, ASlowOrSilentServerHoldsTheScriptNoLongerThanARequest) {
  struct Case {
    const char* name;
    double delay;  // seconds the server holds each reply of the live buses
  } cases[] = {{"a delay of 8 s", 8}, {"a delay of 12 s", 12}, {"a server that accepts and never answers", 3600}};
  std::vector<std::unique_ptr<testsupport::BusDataServer>> servers;
  std::vector<std::unique_ptr<ChildProcess>> watching, ending, leaving;
  // Every case at once: each takes a minute of real time.
  for (const auto& c : cases) {
    testsupport::BusDataServer::Options options;
    options.faultDelay = platform::Seconds(c.delay);
    servers.push_back(std::make_unique<testsupport::BusDataServer>(options));
    servers.back()->setFault(busdata::Server::kBusesPath, busdata::Fault::Delay);
    for (const char* run : {"watch", "end", "leave"}) {
      const fs::path dir = dir_ / (std::string(run) + std::to_string(servers.size()));
      fs::create_directories(dir);
      auto e = env(*servers.back());
      e["BUSRIDER_HOME"] = (dir / "home").string();
      auto child = std::make_unique<ChildProcess>(program_, std::vector<std::string>{"--script", "-"}, e, dir, true);
      child->write(kWatchALine);
      if (std::string(run) == "watch") {
        child->write("wait 60\nback\n");
        child->closeInput();
        watching.push_back(std::move(child));
      } else if (std::string(run) == "leave") {
        // Back at once: the line's first poll blocks the tap, and the next
        // line comes before any further poll.
        child->write("back\noutline\n");
        child->closeInput();
        leaving.push_back(std::move(child));
      } else {
        ending.push_back(std::move(child));
      }
    }
  }
  const auto start = std::chrono::steady_clock::now();
  // When each leaving script began its tap and its next line, seen every 20 ms.
  using Moment = std::optional<std::chrono::steady_clock::time_point>;
  std::vector<Moment> tapped(std::size(cases)), back(std::size(cases));
  for (bool all = false; !all && std::chrono::steady_clock::now() - start < 120s;) {
    all = true;
    for (size_t i = 0; i < std::size(cases); ++i) {
      const std::string out = leaving[i]->output();
      const auto now = std::chrono::steady_clock::now();
      if (!tapped[i] && out.find("== 10: tap \"S40 SAINT GEORGE FERRY\"") != std::string::npos) tapped[i] = now;
      if (!back[i] && out.find("== 11: back") != std::string::npos) back[i] = now;
      all = all && back[i];
    }
    std::this_thread::sleep_for(20ms);
  }
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    ASSERT_TRUE(tapped[i] && back[i]) << leaving[i]->errors() << leaving[i]->output();
    // One request lasts the delay or the 10-second time-out; a second would
    // hold the next line at least 16 s.
    const auto request = std::min(cases[i].delay, 10.0) * 1s;
    EXPECT_GE(*back[i] - *tapped[i], request - 1s);
    EXPECT_LT(*back[i] - *tapped[i], request + 5s) << "the next line waited for a second request";
    ASSERT_EQ(leaving[i]->wait(60s), 0) << leaving[i]->errors();
    EXPECT_NE(after(leaving[i]->output(), "outline").find("SearchBar"), std::string::npos) << leaving[i]->output();
  }
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    // The line is open and polls; SIGTERM comes while the script waits for its next line.
    ASSERT_TRUE(ending[i]->waitForOutput("== 10: tap \"S40 SAINT GEORGE FERRY\"", 120s)) << ending[i]->errors();
    std::this_thread::sleep_for(3s);
    const auto signalled = std::chrono::steady_clock::now();
    ending[i]->signal(SIGTERM);
    EXPECT_EQ(ending[i]->wait(60s), 0) << ending[i]->errors();
    // One request's time-out (10 s) and the end of the work threads.
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, 25s);
  }
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    // About a minute and a few polls: at most one request (10 s) beyond each wait.
    ASSERT_EQ(watching[i]->wait(150s), 0) << watching[i]->errors() << watching[i]->output();
    const std::string out = watching[i]->output();
    const std::string last = out.substr(out.rfind("== "));
    EXPECT_EQ(last.rfind("== 12: back\n", 0), 0u) << last;
    EXPECT_NE(last.find("SearchBar"), std::string::npos) << "back on the line search: " << last;
    EXPECT_GT(servers[i]->count(busdata::Server::kBusesPath), 0) << "the line polled its buses";
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, 150s);
}

// Names from a server carry terminal controls (colours, a window title, a
// write to the clipboard, a bell, a carriage return, C1 controls): the
// script front-end's output shows them as escapes, never raw.
TEST_F(BusriderProgramTest, ControlsInNamesFromAServerNeverReachTheTerminalRaw) {
  testsupport::BusDataServer::Options options;
  options.cityName =
      "Staten\x1b[31mIsland\x1b]0;owned\x07\x1b]52;c;SGVsbG8=\x07\rX\xc2\x9b"
      "2J\xc2\x85";
  testsupport::BusDataServer server(options);
  ChildProcess run(program_, {"--script", "-", "--virtual-clock"}, env(server), dir_, true);
  run.write("wait 2\ntap 选择城市\ntap 选择城市\noutline\ntap 完成\nback\noutline\n");
  run.closeInput();
  ASSERT_EQ(run.wait(60s), 0) << run.errors();
  const std::string out = run.output() + run.errors();
  for (const auto& [what, raw] : std::vector<std::pair<std::string, std::string>>{
           {"ESC", "\x1b"}, {"BEL", "\x07"}, {"CR", "\r"}, {"CSI (C1)", "\xc2\x9b"}, {"NEL (C1)", "\xc2\x85"}}) {
    SCOPED_TRACE(what);
    EXPECT_EQ(out.find(raw), std::string::npos);
  }
  // The name as the console shows it, on the home screen's city button.
  EXPECT_NE(after(run.output(), "back")
                .find("Staten\\x1b[31mIsland\\x1b]0;owned\\x07\\x1b]52;c;SGVsbG8=\\x07\\x0dX\\u009b2J\\u0085"),
            std::string::npos)
      << after(run.output(), "back");
}

// The program does not start where it cannot keep what the rider sets: a
// home that is no folder or cannot be made, a home another busrider holds,
// a config file that never ends. One line says why, naming the folder or
// file.
TEST_F(BusriderProgramTest, WithoutAUsableHomeOrConfigTheProgramDoesNotStart) {
  testsupport::BusDataServer server;
  std::ofstream(dir_ / "a file") << "not a folder";
  const fs::path held = dir_ / "held";
  fs::create_directories(dir_ / "holder");
  auto holderEnv = env(server);
  holderEnv["BUSRIDER_HOME"] = held.string();
  ChildProcess holder(program_, {"--script", "-", "--virtual-clock"}, holderEnv, dir_ / "holder", true);
  ASSERT_TRUE(holder.waitForOutput("== start", 60s)) << holder.errors();
  struct Case {
    const char* name;
    std::map<std::string, std::string> env;
    int status;
    std::string error;
  } cases[] = {
      {"a home that is a file",
       {{"BUSRIDER_HOME", (dir_ / "a file").string()}},
       1,
       "busrider: the app home " + (dir_ / "a file").string() + " is not a folder\n"},
      {"a home inside a file",
       {{"BUSRIDER_HOME", (dir_ / "a file" / "home").string()}},
       1,
       "busrider: the app home " + (dir_ / "a file" / "home").string() + " cannot be made (Not a directory)\n"},
      {"a home where nothing can be made",
       {{"BUSRIDER_HOME", "/proc/busrider-home"}},
       1,
       "busrider: the app home /proc/busrider-home cannot be made ("},
      {"a home another busrider holds",
       {{"BUSRIDER_HOME", held.string()}},
       1,
       "busrider: the app home " + held.string() + " is in use by another busrider process\n"},
      {"a config file that never ends",
       {{"BUSRIDER_CONFIG", "/dev/zero"}},
       2,
       "busrider: the config file /dev/zero is larger than 1 MB\n"},
      {"a config file that is a folder",
       {{"BUSRIDER_CONFIG", dir_.string()}},
       2,
       "busrider: the config file " + dir_.string() + " is a folder\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto e = env(server);
    for (const auto& [k, v] : c.env) e[k] = v;
    ChildProcess run(program_, {"--script", "-"}, e, dir_, true);
    run.closeInput();
    EXPECT_EQ(run.wait(60s), c.status) << run.errors();
    const std::string said = run.errors();
    EXPECT_EQ(said.rfind(c.error, 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  }
  // The home is free again once its holder has ended, also when it was killed.
  holder.signal(SIGKILL);
  holder.wait(30s);
  ChildProcess again(program_, {"--script", "-"}, holderEnv, dir_, true);
  again.write("outline\n");
  again.closeInput();
  EXPECT_EQ(again.wait(60s), 0) << again.errors();
}

// A config file written on Windows (CR LF line ends) gives the same values.
TEST_F(BusriderProgramTest, AConfigFileWithCrLfLineEndsIsRead) {
  testsupport::BusDataServer server;
  auto e = env(server);
  std::ofstream(dir_ / "busrider.conf", std::ios::binary)
      << "# the servers\r\nBUSRIDER_DIRECTORY_URL1=" << e["BUSRIDER_DIRECTORY_URL1"]
      << "\r\nBUSRIDER_DIRECTORY_URL2=" << e["BUSRIDER_DIRECTORY_URL2"]
      << "\r\nBUSRIDER_STORE_HOST=" << e["BUSRIDER_STORE_HOST"] << "\r\n";
  e.erase("BUSRIDER_DIRECTORY_URL1");
  e.erase("BUSRIDER_DIRECTORY_URL2");
  e.erase("BUSRIDER_STORE_HOST");
  e["BUSRIDER_CONFIG"] = (dir_ / "busrider.conf").string();
  ChildProcess run(program_, {"--script", "-", "--virtual-clock"}, e, dir_, true);
  run.write("wait 2\ntap 选择城市\n");
  run.closeInput();
  ASSERT_EQ(run.wait(60s), 0) << run.errors();
  EXPECT_GT(server.count(busdata::Server::kDirectoryPath), 0);
  EXPECT_EQ(run.output().find("远程服务器获取失败"), std::string::npos) << run.output();
  EXPECT_NE(after(run.output(), "tap \"选择城市\"").find("\"当前城市\""), std::string::npos) << run.output();
}

// An X server of our own (Xvfb) on a free display number.
class Xvfb {
 public:
  Xvfb() {
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args{"Xvfb", "-displayfd", fd, "-screen", "0", "1280x1400x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    // Xvfb writes its display number once it accepts clients.
    std::string number;
    char c;
    while (pid_ > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~Xvfb() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// The program in a window on an Xvfb display of its own, driven by real
// clicks and keys. F12 comes after the events sent before it, so the
// screenshot shows what they did; the program says when both files are
// written.
class WindowRun {
 public:
  WindowRun(const fs::path& program, std::map<std::string, std::string> env, const fs::path& dir)
      : shots_(dir / "shots") {
    if (display().empty()) return;
    env["DISPLAY"] = display();
    // Xvfb has no graphics card: SDL's own software renderer draws, rather
    // than a GL driver loaded at run time. SDL also loads the X11 and
    // session-bus libraries at run time and unloads them when it quits, so
    // the leak checker of sanitizer builds cannot name what they keep for
    // the process: a window run checks memory errors only (the script runs
    // check leaks too).
    env["SDL_RENDER_DRIVER"] = "software";
    env["LSAN_OPTIONS"] = "detect_leaks=0";
    fs::remove_all(shots_);
    run_.emplace(program, std::vector<std::string>{"--scale", "1", "--screenshots", shots_.string()}, env, dir);
    x11_.emplace(display());
    for (int i = 0; i < 600 && run_->running() && !x11_->findWindow("busrider"); ++i)
      std::this_thread::sleep_for(100ms);
    shown_ = x11_->findWindow("busrider");
  }
  const std::string& display() const { return xvfb_.display(); }
  // The window is on the display.
  bool shown() const { return shown_; }
  ChildProcess& run() { return *run_; }
  XClient& x11() { return *x11_; }
  const fs::path& shots() const { return shots_; }
  int shotCount() const { return shot_; }

  // Sends F12; answers the number of its screenshot.
  int pressF12() {
    x11_->key("F12");
    return ++shot_;
  }
  // Sends F12 and answers the outline written beside the screenshot.
  std::string screenshot() { return outlineOf(pressF12()); }
  // The outline of screenshot `n`, once the program says it is written.
  std::string outlineOf(int n) {
    const fs::path text = shots_ / ("busrider-" + std::to_string(n) + ".txt");
    EXPECT_TRUE(run_->waitForOutput("(outline in " + text.string() + ")", 60s)) << run_->errors();
    std::ifstream in(text);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // Work threads finish in their own time: looks again until the screen
  // shows `text` (or no longer shows it).
  std::string screenUntil(const std::string& text, bool shown) {
    std::string screen = screenshot();
    for (int i = 0; i < 100 && (screen.find(text) != std::string::npos) != shown; ++i) {
      std::this_thread::sleep_for(100ms);
      screen = screenshot();
    }
    return screen;
  }
  std::string screenWith(const std::string& text) { return screenUntil(text, true); }

  // From a first start to the line search with "S40" typed: the city
  // chosen on the city screen (its stop table downloads), the bus entry of
  // the home screen's grid, the search bar clicked, S40 typed with a typo
  // mended by Backspace. Answers the screen then.
  std::string searchS40() {
    // The home screen of a first start, once its start-up work is done: its
    // overlay gone and its start-up thread past its menu request (the
    // launch asks for the menu once, the thread again), so that the city
    // button opens the city choice rather than asking the rider to wait.
    const std::string home = screenUntil("ProgressHUD", false);
    for (int i = 0; i < 300 && count(run_->output(), "interface ") < 2; ++i) std::this_thread::sleep_for(100ms);
    EXPECT_GE(count(run_->output(), "interface "), 2u) << run_->output();
    screenshot();  // the thread's last hop to the main thread comes before this
    EXPECT_NE(home.find("Button (8,7,76,30) \"选择城市\""), std::string::npos) << home << run_->errors();
    EXPECT_EQ(home.find("ProgressHUD"), std::string::npos) << home;
    x11_->click(46, 42);
    const std::string city = screenshot();
    EXPECT_NE(city.find("\"当前城市\""), std::string::npos) << city;
    // The current-city segment brings up the picker; 完成 on its toolbar
    // chooses the city and its stop table downloads; Escape goes home.
    x11_->click(230, 222);
    EXPECT_NE(screenshot().find("Toolbar (0,258,320,30)"), std::string::npos);
    x11_->click(290, 337);
    EXPECT_NE(screenWith("[Staten Island]").find("[Staten Island]"), std::string::npos);
    x11_->key("Escape");
    const std::string chosen = screenWith("\"公交资讯\"");
    EXPECT_NE(chosen.find("\"Staten Island\""), std::string::npos) << chosen;
    x11_->click(60, 366);
    x11_->click(100, 86);
    x11_->key("s", true);
    x11_->key("4");
    x11_->key("9");
    x11_->key("BackSpace");
    x11_->key("0");
    return screenshot();
  }
  static size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
  // A click on the second result of the S40 search: S40 SAINT GEORGE FERRY.
  void clickS40() { x11_->click(160, 64 + 16 + 44 + 22); }

 private:
  Xvfb xvfb_;
  fs::path shots_;
  std::optional<ChildProcess> run_;
  std::optional<XClient> x11_;
  bool shown_ = false;
  int shot_ = 0;
};

TEST_F(BusriderProgramTest, UnderXvfbClicksAndKeysReachTheScreenThroughTheRealWindow) {
  if (system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps)";
  testsupport::BusDataServer server;
  WindowRun window(program_, env(server), dir_);
  ASSERT_FALSE(window.display().empty()) << "Xvfb did not start";
  ASSERT_TRUE(window.shown()) << window.run().errors() << window.run().output();
  auto& x11 = window.x11();
  auto& run = window.run();
  EXPECT_EQ(x11.width(), 320);
  EXPECT_EQ(x11.height(), 568);

  const std::string typed = window.searchS40();
  EXPECT_NE(typed.find("SearchBar (0,0,320,44) \"S40\""), std::string::npos) << typed;
  EXPECT_NE(typed.find("S40 SAINT GEORGE FERRY/RAMP D"), std::string::npos) << typed;

  // What the window shows is the screenshot's picture (at half its size),
  // once the frame after those keys is presented.
  auto saved = platform::Image::fromFile(window.shots() / ("busrider-" + std::to_string(window.shotCount()) + ".png"));
  ASSERT_TRUE(saved);
  auto matching = [&] {
    const auto shown = x11.pixels();
    if (shown.size() != 320u * 568u) return 0;
    int same = 0;
    for (int y = 4; y < 568; y += 16)
      for (int px = 4; px < 320; px += 16) {
        const uint32_t p = shown[size_t(y) * 320 + size_t(px)];
        const auto q = saved->pixelAt(px * 2, y * 2);
        const int r = int((p >> 16) & 0xff), g = int((p >> 8) & 0xff), b = int(p & 0xff);
        if (std::abs(r - q.r) < 40 && std::abs(g - q.g) < 40 && std::abs(b - q.b) < 40) ++same;
      }
    return same;
  };
  const int total = 20 * 36;
  int same = matching();
  for (int i = 0; i < 100 && same < total * 9 / 10; ++i, std::this_thread::sleep_for(50ms)) same = matching();
  EXPECT_GT(same, total * 9 / 10) << same << " of " << total;

  // A click on the second result opens the line; Escape comes back to the
  // line search, whose history now holds that line.
  window.clickS40();
  const std::string line = window.screenshot();
  EXPECT_EQ(line.find("SearchBar"), std::string::npos) << line;
  x11.key("Escape");
  const std::string back = window.screenshot();
  EXPECT_NE(back.find("SearchBar (0,0,320,44) \"请输入公交线路\""), std::string::npos) << back;
  EXPECT_NE(back.find("Label (15,0,257,44) \"S40 SAINT GEORGE FERRY/RAMP D"), std::string::npos) << back;

  run.signal(SIGINT);
  EXPECT_EQ(run.wait(60s), 0) << run.errors();
  EXPECT_NE(run.errors().find("busrider: SIGINT, ending"), std::string::npos) << run.errors();
}

// A line opened on a silent or slow live-bus server: the poll made as the
// line opens holds the window for one request (the main thread waits for
// it), and what the rider did meanwhile (F12, Escape, closing the window)
// takes effect as soon as that request ends, before any further poll.
TEST_F(BusriderProgramTest, UnderXvfbKeysPressedDuringAPollActBeforeTheNextPoll) {
  if (system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps)";
  struct Case {
    const char* name;
    double delay;      // seconds the server holds each reply of the live buses
    bool closeWindow;  // the app ends by its window's close button, else by SIGTERM
  } cases[] = {{"a server that never answers", 86400, true}, {"a delay of 8 s", 8, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::BusDataServer::Options options;
    options.faultDelay = platform::Seconds(c.delay);
    testsupport::BusDataServer server(options);
    const fs::path dir = dir_ / std::to_string(&c - cases);
    fs::create_directories(dir);
    auto e = env(server);
    e["BUSRIDER_HOME"] = (dir / "home").string();
    WindowRun window(program_, e, dir);
    ASSERT_TRUE(window.shown()) << window.run().errors() << window.run().output();
    EXPECT_NE(window.searchS40().find("S40 SAINT GEORGE FERRY/RAMP D"), std::string::npos);
    server.setFault(busdata::Server::kBusesPath, busdata::Fault::Delay);

    // One request lasts the delay or the 10-second time-out; a second
    // would take the window past 16 s.
    const auto request = std::min(c.delay, 10.0) * 1s;
    const auto clicked = std::chrono::steady_clock::now();
    window.clickS40();
    std::this_thread::sleep_for(1500ms);
    const int first = window.pressF12();
    window.x11().key("Escape");
    const std::string line = window.outlineOf(first);
    const auto shot = std::chrono::steady_clock::now() - clicked;
    EXPECT_NE(line.find("\"S40（上下行）\""), std::string::npos) << "F12 came while the line was open: " << line;
    const std::string back = window.screenshot();
    const auto left = std::chrono::steady_clock::now() - clicked;
    EXPECT_NE(back.find("SearchBar (0,0,320,44) \"请输入公交线路\""), std::string::npos) << back;
    EXPECT_GE(shot, request - 1s);
    EXPECT_LT(shot, request + 6s) << "the screenshot waited for a second request";
    EXPECT_LT(left, request + 6s) << "Escape waited for a second request";
    EXPECT_EQ(server.count(busdata::Server::kBusesPath), 1);

    // Opened again and the window closed (or SIGTERM sent) during the poll:
    // the program ends once that request is over.
    window.clickS40();
    std::this_thread::sleep_for(1500ms);
    const auto closing = std::chrono::steady_clock::now();
    if (c.closeWindow)
      window.x11().close();
    else
      window.run().signal(SIGTERM);
    EXPECT_EQ(window.run().wait(60s), 0) << window.run().errors();
    EXPECT_LT(std::chrono::steady_clock::now() - closing, request + 6s) << "the end waited for a second request";
    EXPECT_EQ(server.count(busdata::Server::kBusesPath), 2);
  }
}

}  // namespace
