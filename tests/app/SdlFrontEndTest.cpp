#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "FrontEndTest.h"
#include "app/SdlAudioOutput.h"
#include "app/SdlFrontEnd.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Thread.h"

namespace {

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
  platform::Thread::detachNew("threadFun:", [this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    platform::RunLoop::main().post([this] { front_->stop(); });
  });
  front_->run();
  waitForThreads();

  // A timer due in 50 ms ends the next wait.
  bool fired = false;
  auto timer = platform::Timer::scheduled(platform::Seconds(0.05), false, [&](platform::Timer&) {
    fired = true;
    front_->stop();
  });
  const auto start = std::chrono::steady_clock::now();
  front_->run();
  EXPECT_TRUE(fired);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  loop.clock().setVirtual(true);
}

TEST_F(SdlFrontEndTest, ClosingTheWindowEndsTheLoop) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  front_->run();
  SUCCEED();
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
