#include <gtest/gtest.h>

#include <sstream>

#include "BusDataServer.h"
#include "FrontEndTest.h"
#include "app/ScriptRunner.h"
#include "app/ServerClock.h"
#include "app/TimeDriver.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Thread.h"
#include "platform/sound/SystemSound.h"
#include "platform/speech/RecordingSpeechEngine.h"
#include "platform/speech/SpeechSynthesizer.h"
#include "platform/ui/Presentation.h"

namespace {

class ScriptRunnerTest : public FrontEndTest {
 protected:
  // Runs a script on the virtual clock; the failures counted.
  int run(const std::string& script) {
    app::TimeDriver time(true);
    app::ScriptRunner runner(*driver_, time, out_, err_, {shots_});
    runner.start();
    std::istringstream in(script);
    return runner.run(in);
  }
  std::vector<std::string> errors() const {
    std::vector<std::string> out;
    std::istringstream in(err_.str());
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  // The part of the output that follows the echo of line `number`.
  std::string after(int number) const {
    const std::string text = out_.str();
    const auto at = text.find("== " + std::to_string(number) + ": ");
    if (at == std::string::npos) return {};
    const auto next = text.find("\n== ", at + 1);
    return text.substr(at, next == std::string::npos ? std::string::npos : next - at);
  }

  // Runs a script on the virtual clock with a follower of its steps.
  int run(const std::string& script, std::function<void(platform::Seconds)> follower) {
    app::TimeDriver time(true);
    time.setFollower(std::move(follower));
    app::ScriptRunner runner(*driver_, time, out_, err_, {shots_});
    runner.start();
    std::istringstream in(script);
    return runner.run(in);
  }

  std::ostringstream out_, err_;
  std::filesystem::path shots_ = testsupport::buildDir() / "screens" / "script";
};

TEST_F(ScriptRunnerTest, PrintsTheScreenAfterEachCommandAndWritesScreenshots) {
  std::filesystem::remove(shots_ / "s40.png");
  const int failures =
      run("# search a line and open it\n"
          "tap 请输入公交线路\n"
          "type S40\n"
          "screenshot s40.png\n"
          "tap \""
          "S40 SAINT GEORGE"
          "\"\n"
          "back\n"
          "tab 站点\n"
          "outline\n");
  EXPECT_EQ(failures, 0) << err_.str();
  const std::string out = out_.str();
  EXPECT_EQ(out.rfind("== start\nWindow (0,0,320,568)", 0), 0u) << out.substr(0, 200);
  EXPECT_NE(after(3).find("SearchBar (0,0,320,44) \"S40\""), std::string::npos) << after(3);
  EXPECT_NE(after(3).find("S40 5 ST/AMAZON FULFILLMENT CENTER"), std::string::npos);
  EXPECT_NE(after(4).find("screenshot: " + (shots_ / "s40.png").string()), std::string::npos);
  EXPECT_NE(after(4).find("(screen unchanged)"), std::string::npos);
  EXPECT_TRUE(std::filesystem::file_size(shots_ / "s40.png") > 1000);
  // The direction chosen by its row: the line opened is S40 towards 5 St.
  EXPECT_NE(after(7).find("TabBar (0,519,320,49) \"线路 | [站点]\""), std::string::npos) << after(7);
  EXPECT_NE(after(8).find("SearchBar (0,0,320,44) \"请输入公交站点\""), std::string::npos) << "outline always prints";
}

TEST_F(ScriptRunnerTest, BadLinesAreReportedWithTheirNumberAndTheScriptGoesOn) {
  const int failures =
      run("tap 请输入公交线路\n"
          "tpye S40\n"
          "type \"S4\n"
          "alert YES\n"
          "tap 500 10\n"
          "tap 不存在的站\n"
          "type S40\n"
          "tab 换乘\n");
  EXPECT_EQ(failures, 6);
  EXPECT_EQ(errors(), (std::vector<std::string>{
                          "script line 2: unknown command \"tpye\"",
                          "script line 3: type: a quote that is not closed",
                          "script line 4: alert \"YES\": no alert is on show",
                          "script line 5: tap 500 10: the point is off the screen (320 x 568)",
                          "script line 6: tap \"不存在的站\": no view on screen shows that text",
                          "script line 8: tab \"换乘\": no such tab on the screen on top",
                      }));
  // Line 7 still ran.
  EXPECT_EQ(lineSearch_->_searchBar->text(), "S40");
}

TEST_F(ScriptRunnerTest, AlertsArePrintedAndAnsweredByTitleOrIndex) {
  showAlert({"重试"});
  const int failures =
      run("type S40\n"
          "alert 重试\n");
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(errors().front(), "script line 1: type \"S40\": an alert is on show: press one of its buttons first");
  const std::string shown = "alert: 提示 / 网络连接出现问题 [YES] [重试]\n== 1: ";
  EXPECT_NE(out_.str().find(shown), std::string::npos) << out_.str();
  EXPECT_NE(after(1).find("(screen unchanged)"), std::string::npos) << after(1);
  EXPECT_EQ(after(2).find("alert:"), std::string::npos);
  EXPECT_EQ(platform::ui::Presentation::shared().alertHistory().back().pressed, 1);

  showAlert();
  out_.str("");
  err_.str("");
  EXPECT_EQ(run("alert 0\nalert 0\n"), 1);
  EXPECT_EQ(errors(), (std::vector<std::string>{"script line 2: alert \"0\": no alert is on show"}));
}

TEST_F(ScriptRunnerTest, QuitEndsTheScript) {
  EXPECT_EQ(run("quit\ntpye\n"), 0);
  EXPECT_TRUE(err_.str().empty());
  EXPECT_EQ(out_.str().find("== 2"), std::string::npos);
}

TEST_F(ScriptRunnerTest, OnTheVirtualClockAWaitFiresTimersAndWaitsForBusyWorkThreads) {
  // A poller every 5 seconds, and a work thread that works (in real time),
  // sleeps on the clock, and posts; virtual time must not pass it by.
  std::vector<double> ticks, posts;
  auto& loop = platform::RunLoop::main();
  const auto start = loop.now();
  auto seconds = [&] { return std::chrono::duration<double>(loop.now() - start).count(); };
  auto poller =
      platform::Timer::scheduled(platform::Seconds(5), true, [&](platform::Timer&) { ticks.push_back(seconds()); });
  platform::Thread::detachNew("threadFun:", [&] {
    for (int i = 0; i < 3; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));  // a request
      platform::Thread::sleep(platform::Seconds(1));
      platform::RunLoop::main().post([&] { posts.push_back(seconds()); });
    }
  });
  const auto real = std::chrono::steady_clock::now();
  EXPECT_EQ(run("wait 600\n"), 0) << err_.str();
  // Ten minutes pass in far less than a minute (a tenth of them), however
  // loaded the machine: a wait on the real clock takes all ten.
  EXPECT_LT(std::chrono::steady_clock::now() - real, std::chrono::seconds(60)) << "ten minutes in a moment";
  poller->invalidate();
  EXPECT_EQ(ticks.size(), 120u);
  EXPECT_DOUBLE_EQ(ticks.back(), 600);
  ASSERT_EQ(posts.size(), 3u);
  // Each post one virtual second after the one before: time stood while the thread worked.
  EXPECT_DOUBLE_EQ(posts[0], 1);
  EXPECT_DOUBLE_EQ(posts[1], 2);
  EXPECT_DOUBLE_EQ(posts[2], 3);
}

TEST_F(ScriptRunnerTest, WhatTheRiderHeardIsPrintedAfterTheCommandItCameIn) {
  // A reminder's sounds (1 and 2 s after the start) and its sentence (at 3 s)
  // come in the first wait; the second wait hears nothing.
  auto synth = platform::SpeechSynthesizer::shared();
  synth->reset();
  synth->setEngine(std::make_shared<platform::RecordingSpeechEngine>());
  const auto resources = testsupport::sourceDir() / "resources";
  synth->setOfflineDataPaths(resources / "speech_text.dat", resources / "speech_female.dat");
  ASSERT_EQ(synth->loadEngine(), 0);
  platform::SystemSound::play(platform::kSystemSoundAlert);  // before the script: not the script's
  std::vector<std::shared_ptr<platform::Timer>> timers = {
      platform::Timer::scheduled(platform::Seconds(1), false,
                                 [](platform::Timer&) { platform::SystemSound::play(platform::kSystemSoundAlert); }),
      platform::Timer::scheduled(platform::Seconds(2), false,
                                 [](platform::Timer&) { platform::SystemSound::play(platform::kSystemSoundVibrate); }),
      platform::Timer::scheduled(platform::Seconds(3), false, [synth](platform::Timer&) { synth->speak("该下车了"); })};
  EXPECT_EQ(run("wait 5\nwait 5\n"), 0) << err_.str();
  const std::string first = after(1);
  EXPECT_NE(first.find("heard: sound 1007 (alert) at 1.0 s\nheard: sound 4095 (vibration) at 2.0 s\n"
                       "heard: speech \"该下车了\" (1.0 s, "),
            std::string::npos)
      << first;
  EXPECT_NE(first.find("speech-0.wav) at 3.0 s\n"), std::string::npos) << first;
  EXPECT_EQ(after(2).find("heard:"), std::string::npos) << after(2);
  synth->reset();
}

TEST_F(ScriptRunnerTest, TheBusDataServersClockFollowsTheVirtualClock) {
  // The server starts frozen at 08:00:00. At each of the app's polls its
  // time is the app's time since the start, to the millisecond, however the
  // steps fell (timers 5 s and 0.3 s apart).
  testsupport::BusDataServer server;
  app::ServerClock clock(server.storeBase() + "/_control/time");
  auto& loop = platform::RunLoop::main();
  const auto start = loop.now();
  std::vector<std::pair<double, double>> seen;  // app seconds, server seconds after 08:00
  auto poller = platform::Timer::scheduled(platform::Seconds(5), true, [&](platform::Timer&) {
    seen.emplace_back(std::chrono::duration<double>(loop.now() - start).count(),
                      server.server().timeOfDay() - 8 * 3600);
  });
  auto ticker = platform::Timer::scheduled(platform::Seconds(0.3), true, [](platform::Timer&) {});
  EXPECT_EQ(run("wait 61\n", [&](platform::Seconds step) { EXPECT_TRUE(clock.advance(step)); }), 0) << err_.str();
  poller->invalidate();
  ticker->invalidate();
  ASSERT_EQ(seen.size(), 12u);
  for (const auto& [app, busServer] : seen) EXPECT_NEAR(busServer, app, 0.0005) << app;
  EXPECT_NEAR(server.server().timeOfDay() - 8 * 3600, 61, 0.0005);

  // A server that does not answer: one line, and the script goes on.
  testing::internal::CaptureStderr();
  app::ServerClock gone("http://127.0.0.1:1/_control/time");
  EXPECT_FALSE(gone.advance(platform::Seconds(1)));
  EXPECT_FALSE(gone.advance(platform::Seconds(1)));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("did not take the time"), std::string::npos) << said;
}

// Pollers whose requests block the main thread as long as their interval
// (a slow bus-data server) are due again as soon as they end, or take turns
// so. A command still moves on once what was due has run once.
TEST_F(ScriptRunnerTest, ACommandMovesOnWhenTimersKeepFallingDue) {
  struct Case {
    const char* name;
    int pollers;
  } cases[] = {{"one poller", 1}, {"two pollers taking turns", 2}, {"three pollers taking turns", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    out_.str("");
    err_.str("");
    auto& loop = platform::RunLoop::main();
    int firings = 0;
    std::vector<std::shared_ptr<platform::Timer>> pollers;
    for (int i = 0; i < c.pollers; ++i)
      pollers.push_back(platform::Timer::scheduled(platform::Seconds(10), true, [&](platform::Timer&) {
        ++firings;
        loop.clock().advanceTo(loop.now() + platform::toDuration(platform::Seconds(10)));  // the request
      }));
    loop.clock().advanceTo(loop.now() + platform::toDuration(platform::Seconds(10)));  // all due now
    // The script front-end on the real clock: time moves only in the requests.
    app::TimeDriver time(false);
    app::ScriptRunner runner(*driver_, time, out_, err_, {shots_});
    runner.start();
    EXPECT_TRUE(runner.runLine("outline", 1));
    EXPECT_TRUE(runner.runLine("outline", 2));
    EXPECT_NE(after(2).find("Window (0,0,320,568)"), std::string::npos) << out_.str();
    // Each poller at most once for each of the three rounds (the start and two commands).
    EXPECT_LE(firings, 3 * c.pollers);
    EXPECT_GE(firings, c.pollers);
    for (auto& p : pollers) p->invalidate();
  }
}

TEST_F(ScriptRunnerTest, OnTheRealClockAWaitRunsTheRunLoop) {
  platform::RunLoop::main().clock().setVirtual(false);
  int ticks = 0;
  auto timer = platform::Timer::scheduled(platform::Seconds(0.02), true, [&](platform::Timer&) { ++ticks; });
  app::TimeDriver time(false);
  EXPECT_TRUE(time.wait(platform::Seconds(0.2)));
  timer->invalidate();
  EXPECT_GE(ticks, 5);
  platform::RunLoop::main().clock().setVirtual(true);
}

// A screenshot goes into the screenshots folder and nowhere else: a name
// with "..", an absolute path elsewhere, or a link inside the folder that
// leads out is refused with its reason, and no folder is made outside.
TEST_F(ScriptRunnerTest, ScreenshotsGoOnlyIntoTheScreenshotsFolder) {
  namespace fs = std::filesystem;
  const fs::path outside = testsupport::makeTempDir("busrider-outside-");
  fs::remove_all(shots_ / "inside");
  fs::remove(shots_ / "leads-out");
  fs::create_directories(shots_);
  fs::create_directory_symlink(outside, shots_ / "leads-out");
  struct Case {
    std::string name;
    std::optional<fs::path> written;  // none: refused
  };
  const std::vector<Case> cases = {
      {"inside/a.png", shots_ / "inside" / "a.png"},
      {(shots_ / "inside" / "b.png").string(), shots_ / "inside" / "b.png"},
      {"../escape.png", std::nullopt},
      {"inside/../../escape.png", std::nullopt},
      {(outside / "made" / "x.png").string(), std::nullopt},
      {"leads-out/made/x.png", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    out_.str("");
    err_.str("");
    const int failures = run("screenshot \"" + c.name + "\"\n");
    EXPECT_EQ(failures, c.written ? 0 : 1) << err_.str();
    if (c.written) {
      EXPECT_TRUE(fs::is_regular_file(*c.written));
      EXPECT_NE(out_.str().find("screenshot: " + c.written->string()), std::string::npos) << out_.str();
    } else {
      EXPECT_NE(err_.str().find(": refused: "), std::string::npos) << err_.str();
      EXPECT_EQ(out_.str().find("screenshot: "), std::string::npos);
    }
  }
  EXPECT_FALSE(fs::exists(shots_.parent_path() / "escape.png"));
  EXPECT_TRUE(fs::is_empty(outside)) << "no folder made outside";
  fs::remove(shots_ / "leads-out");
  fs::remove_all(outside);
}

// The search bar's cancel button is reached by its text while the bar is
// being edited; a long press goes to a point or to the view showing a text.
TEST_F(ScriptRunnerTest, TapReachesTheCancelButtonAndLongPressFindsPointsAndTexts) {
  EXPECT_EQ(run("tap 请输入公交线路\ntap 取消\n"), 0) << err_.str();
  EXPECT_FALSE(lineSearch_->_bMask) << "search mode ended by 取消";
  EXPECT_FALSE(nav_->isNavigationBarHidden());
  EXPECT_EQ(after(1).find("(screen unchanged)"), std::string::npos);
  EXPECT_EQ(after(2).find("(screen unchanged)"), std::string::npos);

  out_.str("");
  const int failures =
      run("longpress 160,300\n"
          "longpress 请输入公交线路\n"
          "longpress 不存在的站\n"
          "longpress 400,10\n");
  EXPECT_EQ(errors(), (std::vector<std::string>{
                          "script line 3: longpress \"不存在的站\": no view on screen shows that text",
                          "script line 4: longpress 400,10: the point is off the screen (320 x 568)",
                      }));
  EXPECT_EQ(failures, 2);
  EXPECT_TRUE(lineSearch_->_bMask) << "held on the search field, as a tap";
}

}  // namespace
