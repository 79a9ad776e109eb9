#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "FrontEndTest.h"
#include "app/SdlAudioOutput.h"
#include "app/SdlFrontEnd.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Thread.h"

namespace {

// Ends a front-end's loop from a thread of its own should the loop still run
// after `limit` of real time (a hang), so that the case fails with its own
// message instead of waiting for the test driver's time-out. A loop that ends
// by itself first cancels it; it is over when it goes out of scope.
class LoopWatchdog {
 public:
  LoopWatchdog(app::SdlFrontEnd& front, std::chrono::seconds limit)
      : front_(std::make_shared<app::SdlFrontEnd*>(&front)), thread_([this, limit] {
          std::unique_lock lock(mutex_);
          if (ended_.wait_for(lock, limit, [this] { return over_; })) return;
          fired_ = true;
          // The post wakes the loop's wait, as any work thread's post does.
          // It may run after the watchdog is over: it then stops nothing.
          platform::RunLoop::main().post([front = front_] {
            if (*front) (*front)->stop();
          });
        }) {}
  ~LoopWatchdog() {
    {
      std::lock_guard lock(mutex_);
      over_ = true;
    }
    ended_.notify_all();
    thread_.join();
    *front_ = nullptr;  // main thread, as the posted task
  }
  LoopWatchdog(const LoopWatchdog&) = delete;
  LoopWatchdog& operator=(const LoopWatchdog&) = delete;
  // Whether the loop had to be ended for the case.
  bool fired() const { return fired_; }

 private:
  std::mutex mutex_;
  std::condition_variable ended_;
  bool over_ = false;
  std::atomic<bool> fired_{false};
  std::shared_ptr<app::SdlFrontEnd*> front_;
  std::thread thread_;  // last: it uses the members above
};

// The window front-end on SDL's display-less video driver: the same window,
// renderer and event handling as on a desktop, events fed by the test.
class SdlFrontEndTest : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    shots_ = testsupport::makeTempDir("busrider-shots-");
    front_ = std::make_unique<app::SdlFrontEnd>(*driver_, app::SdlFrontEnd::Options{1, shots_});
    ASSERT_TRUE(front_->open());
  }
  void TearDown() override {
    front_.reset();
    unsetenv("SDL_VIDEODRIVER");
    std::filesystem::remove_all(shots_);
    FrontEndTest::TearDown();
  }
  // A click at a screen point (events carry the 2x picture's coordinates).
  void click(platform::Point p) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = int(p.x * 2);
    e.button.y = int(p.y * 2);
    front_->handle(e);
    e.type = SDL_MOUSEBUTTONUP;
    front_->handle(e);
  }
  void key(SDL_Keycode sym) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    front_->handle(e);
  }
  void text(const std::string& t) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", t.c_str());
    front_->handle(e);
  }

  std::filesystem::path shots_;
  std::unique_ptr<app::SdlFrontEnd> front_;
};

TEST_F(SdlFrontEndTest, ClicksAndKeysReachTheScreenAndOnlyChangesAreRedrawn) {
  EXPECT_TRUE(front_->pump()) << "the first frame";
  EXPECT_FALSE(front_->pump()) << "nothing happened: nothing is drawn";

  click(lineSearch_->_searchBar->convertPointToWindow({100, 22}));
  EXPECT_TRUE(lineSearch_->_searchBar->isFirstResponder());
  EXPECT_TRUE(front_->pump());
  text("S");
  text("4");
  text("0");
  EXPECT_EQ(lineSearch_->_searchBar->text(), "S40");
  key(SDLK_BACKSPACE);
  EXPECT_EQ(lineSearch_->_searchBar->text(), "S4");
  text("0");
  EXPECT_TRUE(front_->pump());
  EXPECT_EQ(results().size(), 2u);
  // A key that means nothing here changes nothing on screen.
  key(SDLK_F1);
  EXPECT_FALSE(front_->pump());

  // F12: the screen as a PNG, its outline beside it.
  key(SDLK_F12);
  ASSERT_TRUE(std::filesystem::exists(shots_ / "busrider-1.png"));
  std::ifstream outline(shots_ / "busrider-1.txt");
  const std::string saved((std::istreambuf_iterator<char>(outline)), std::istreambuf_iterator<char>());
  EXPECT_NE(saved.find("SearchBar (0,0,320,44) \"S40\""), std::string::npos) << saved;

  // A row opens the line; Escape goes back.
  auto row = lineSearch_->_searchDisplay->searchResultsTableView()->cellForRowAtIndexPath({0, 1});
  ASSERT_TRUE(row);
  click(row->convertPointToWindow({row->bounds().midX(), row->bounds().midY()}));
  auto line = openedLine();
  ASSERT_TRUE(line && line->_selectLine);
  EXPECT_EQ(line->_selectLine->sxx, 1);
  EXPECT_TRUE(front_->pump());
  key(SDLK_ESCAPE);
  EXPECT_FALSE(openedLine());
  EXPECT_TRUE(front_->pump());
}

TEST_F(SdlFrontEndTest, TheLoopWakesForTimersAndForPostsFromWorkThreads) {
  auto& loop = platform::RunLoop::main();
  loop.clock().setVirtual(false);
  // Nothing else is due: only the work thread's post can end the wait.
  bool posted = false;
  platform::Thread::detachNew("threadFun:", [this, &posted] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    platform::RunLoop::main().post([this, &posted] {
      posted = true;
      front_->stop();
    });
  });
  {
    LoopWatchdog watchdog(*front_, std::chrono::seconds(60));
    front_->run();
    EXPECT_FALSE(watchdog.fired()) << "the post did not wake the wait";
  }
  EXPECT_TRUE(posted);
  waitForThreads();

  // A timer due in 50 ms ends the next wait: well within 20 s however loaded
  // the machine, where a wait counted in seconds instead would take 50.
  bool fired = false;
  auto timer = platform::Timer::scheduled(platform::Seconds(0.05), false, [&](platform::Timer&) {
    fired = true;
    front_->stop();
  });
  const auto start = std::chrono::steady_clock::now();
  {
    LoopWatchdog watchdog(*front_, std::chrono::seconds(60));
    front_->run();
    EXPECT_FALSE(watchdog.fired()) << "the timer did not end the wait";
  }
  EXPECT_TRUE(fired);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  loop.clock().setVirtual(true);
}

// Pollers whose requests block the main thread about as long as their
// interval (a slow bus-data server), alone or taking turns: the rider's
// Escape, and the close of the window, are read after the first such
// request, not after a batch of them.
TEST_F(SdlFrontEndTest, InputIsReadBetweenRequestsThatOverrunTheirInterval) {
  struct Case {
    const char* name;
    double blocks;  // seconds each request takes, the interval being 10
    int pollers;
  } cases[] = {{"a delay of 8 s", 8, 1},
               {"a delay of 12 s", 12, 1},
               {"a server that never answers (the 10 s time-out)", 10, 1},
               {"two pollers taking turns on a server that never answers", 10, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto row = lineSearch_->_searchDisplay->searchResultsTableView();
    auto& loop = platform::RunLoop::main();
    // A line on screen, with its poller due now.
    click(lineSearch_->_searchBar->convertPointToWindow({100, 22}));
    text("S40");
    front_->pump();
    auto cell = row->cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(cell);
    click(cell->convertPointToWindow({cell->bounds().midX(), cell->bounds().midY()}));
    ASSERT_TRUE(openedLine());
    int requests = 0, requestsWhileOpen = 0;
    std::vector<std::shared_ptr<platform::Timer>> pollers;
    for (int i = 0; i < c.pollers; ++i)
      pollers.push_back(platform::Timer::scheduled(platform::Seconds(10), true, [&](platform::Timer&) {
        ++requests;
        if (openedLine()) ++requestsWhileOpen;
        loop.clock().advanceTo(loop.now() + platform::toDuration(platform::Seconds(c.blocks)));
        if (requests >= 50) front_->stop();  // the loop would go on for ever
      }));
    loop.clock().advanceTo(loop.now() + platform::toDuration(platform::Seconds(10)));
    // The rider presses Escape, then closes the window.
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&e);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    front_->run();
    for (auto& p : pollers) p->invalidate();
    EXPECT_FALSE(openedLine()) << "Escape went back";
    EXPECT_LE(requestsWhileOpen, 1);
    EXPECT_LE(requests, 1) << "the window closed after the request under way";
  }
}

TEST_F(SdlFrontEndTest, ClosingTheWindowEndsTheLoop) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  {
    // Nothing else would end it: a loop that passed the close by runs on
    // until the watchdog ends it.
    LoopWatchdog watchdog(*front_, std::chrono::seconds(30));
    front_->run();
    EXPECT_FALSE(watchdog.fired()) << "the loop went on after the window was closed";
  }
  SDL_PumpEvents();
  EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT), 0) << "the close was taken";
}

// Without a sound device the window says so in one line of its own: the
// sound library's own error lines are not printed.
TEST(SdlAudioOutputTest, WithoutASoundDeviceOnlyOurOneLineIsPrinted) {
  setenv("SDL_AUDIODRIVER", "alsa", 1);
  testing::internal::CaptureStderr();
  auto output = app::SdlAudioOutput::open();
  const std::string err = testing::internal::GetCapturedStderr();
  unsetenv("SDL_AUDIODRIVER");
  if (output) GTEST_SKIP() << "this machine has a sound device";
  EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(err.rfind("busrider: no sound", 0), 0u) << err;
}

}  // namespace
