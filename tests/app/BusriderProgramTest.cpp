// The busrider program as a person runs it: the tour script against the
// local bus-data server, a script from standard input ended by SIGTERM, a
// start without any server, and the window under Xvfb driven by real clicks
// and keys.
#include <gtest/gtest.h>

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
  // The environment of a run against `server` (or against nothing listening).
  std::map<std::string, std::string> env(const std::string& directoryUrl) const {
    return {{"BUSRIDER_HOME", (dir_ / "home").string()},
            {"BUSRIDER_DIRECTORY_URL1", directoryUrl},
            {"BUSRIDER_DIRECTORY_URL2", directoryUrl},
            {"BUSRIDER_AUDIO", "off"}};
  }
  // The printed screen after the echo of script line `number`.
  static std::string after(const std::string& out, int number) {
    const auto at = out.find("== " + std::to_string(number) + ": ");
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
                    "--screenshots", shots.string()},
                   env(server.directoryUrl()), dir_);
  ASSERT_TRUE(run.started());
  ASSERT_EQ(run.wait(120s), 0) << run.errors() << run.output();
  const std::string out = run.output();
  EXPECT_EQ(run.errors(), "");
  // The line search finds both directions of S40; a row opens the line, and
  // the stop search lists the lines through the stop.
  EXPECT_NE(after(out, 7).find("S40 SAINT GEORGE FERRY/RAMP D S40 & S90"), std::string::npos) << after(out, 7);
  EXPECT_NE(after(out, 13).find("TabBar (0,519,320,49) \"线路 | [站点]\""), std::string::npos) << after(out, 13);
  EXPECT_NE(after(out, 15).find("ELTINGVILLE/TRANSIT CENTER"), std::string::npos) << after(out, 15);
  for (const char* png : {"01-search.png", "02-line-search.png", "03-line.png", "04-stop-search.png",
                          "05-lines-through-the-stop.png"}) {
    auto image = platform::Image::fromFile(shots / png);
    ASSERT_TRUE(image) << png;
    EXPECT_EQ(image->pixelWidth(), 640);
    EXPECT_EQ(image->pixelHeight(), 1136);
  }
  EXPECT_GT(server.count(busdata::Server::kStopsPath), 0);
}

TEST_F(BusriderProgramTest, SigtermEndsAScriptFromStandardInputCleanly) {
  testsupport::BusDataServer server;
  ChildProcess run(program_, {"--script", "-"}, env(server.directoryUrl()), dir_, true);
  ASSERT_TRUE(run.waitForOutput("== start", 60s)) << run.errors();
  run.write("tap 请输入公交线路\ntype S40\n");
  ASSERT_TRUE(run.waitForOutput("== 2: type \"S40\"", 30s)) << run.errors();
  // The script waits for its next line; the app's run loop goes on meanwhile.
  run.signal(SIGTERM);
  EXPECT_EQ(run.wait(30s), 0) << run.errors();
  EXPECT_NE(run.errors().find("busrider: SIGTERM, ending"), std::string::npos) << run.errors();
  // The chosen city was written with the user defaults on the way out.
  EXPECT_TRUE(fs::exists(dir_ / "home" / "Preferences")) << run.output();
  bool saved = false;
  for (const auto& f : fs::directory_iterator(dir_ / "home" / "Preferences")) {
    std::ifstream in(f.path());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    saved = saved || text.find("city") != std::string::npos;
  }
  EXPECT_TRUE(saved);
}

TEST_F(BusriderProgramTest, WithoutAServerTheAppStillStartsAndEnds) {
  // A port that nobody listens on: the requests are refused at once.
  testsupport::BusDataServer gone;
  const std::string url = gone.directoryUrl();
  gone.server().stop();
  ChildProcess run(program_, {"--script", "-"}, env(url), dir_, true);
  run.write("outline\nquit\n");
  run.closeInput();
  ASSERT_EQ(run.wait(60s), 0) << run.errors();
  EXPECT_NE(run.output().find("== 1: outline\nWindow (0,0,320,568)"), std::string::npos) << run.output();
}

TEST_F(BusriderProgramTest, BadOptionsAndScriptsAreReportedAndHelpSaysWhatItDoes) {
  ChildProcess help(program_, {"--help"}, {}, dir_);
  EXPECT_EQ(help.wait(30s), 0);
  EXPECT_NE(help.output().find("usage: busrider"), std::string::npos);
  EXPECT_NE(help.output().find("tap TEXT"), std::string::npos);
  ChildProcess bad(program_, {"--scale", "10"}, {}, dir_);
  EXPECT_EQ(bad.wait(30s), 2);
  EXPECT_EQ(bad.errors(), "busrider: --scale needs a number from 0.5 to 4 (see busrider --help)\n");
  ChildProcess missing(program_, {"--script", (dir_ / "nothing.script").string()}, env("http://127.0.0.1:9/x"), dir_);
  EXPECT_EQ(missing.wait(30s), 2);
  EXPECT_NE(missing.errors().find("busrider: cannot read the script"), std::string::npos) << missing.errors();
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

TEST_F(BusriderProgramTest, UnderXvfbClicksAndKeysReachTheScreenThroughTheRealWindow) {
  if (system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps)";
  Xvfb x;
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  testsupport::BusDataServer server;
  auto e = env(server.directoryUrl());
  e["DISPLAY"] = x.display();
  const fs::path shots = dir_ / "shots";
  ChildProcess run(program_, {"--scale", "1", "--screenshots", shots.string()}, e, dir_);

  XClient x11(x.display());
  ASSERT_TRUE(x11.connected());
  for (int i = 0; i < 600 && run.running() && !x11.findWindow("busrider"); ++i) std::this_thread::sleep_for(100ms);
  ASSERT_TRUE(x11.findWindow("busrider")) << run.errors() << run.output();
  EXPECT_EQ(x11.width(), 320);
  EXPECT_EQ(x11.height(), 568);

  // F12 comes after the events sent before it, so the screenshot shows
  // what they did; the program says when both files are written.
  auto screenshot = [&](int n) {
    x11.key("F12");
    const fs::path text = shots / ("busrider-" + std::to_string(n) + ".txt");
    EXPECT_TRUE(run.waitForOutput("(outline in " + text.string() + ")", 60s)) << run.errors();
    std::ifstream in(text);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  // The first screen is on show once F12 has something to save.
  const std::string first = screenshot(1);
  ASSERT_NE(first.find("SearchBar (0,0,320,44) \"请输入公交线路\""), std::string::npos) << first << run.errors();

  // Click the search bar, type S40 with a typo mended by Backspace.
  x11.click(100, 86);
  x11.key("s", true);
  x11.key("4");
  x11.key("9");
  x11.key("BackSpace");
  x11.key("0");
  const std::string typed = screenshot(2);
  EXPECT_NE(typed.find("SearchBar (0,0,320,44) \"S40\""), std::string::npos) << typed;
  EXPECT_NE(typed.find("S40 SAINT GEORGE FERRY/RAMP D"), std::string::npos) << typed;

  // What the window shows is the screenshot's picture (at half its size),
  // once the frame after those keys is presented.
  auto saved = platform::Image::fromFile(shots / "busrider-2.png");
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
  x11.click(160, 64 + 16 + 44 + 22);
  const std::string line = screenshot(3);
  EXPECT_EQ(line.find("SearchBar"), std::string::npos) << line;
  x11.key("Escape");
  const std::string back = screenshot(4);
  EXPECT_NE(back.find("SearchBar (0,0,320,44) \"请输入公交线路\""), std::string::npos) << back;
  EXPECT_NE(back.find("Label (15,0,257,44) \"S40 SAINT GEORGE FERRY/RAMP D"), std::string::npos) << back;

  run.signal(SIGINT);
  EXPECT_EQ(run.wait(30s), 0) << run.errors();
  EXPECT_NE(run.errors().find("busrider: SIGINT, ending"), std::string::npos) << run.errors();
}

}  // namespace
