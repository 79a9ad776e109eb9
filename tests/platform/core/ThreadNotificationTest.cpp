#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <system_error>
#include <thread>

#include "AppTest.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Thread.h"

using namespace platform;

namespace {

class ThreadHandleTest : public testsupport::AppTest {};

TEST_F(ThreadHandleTest, AHandleIsNeitherRunningNorFinishedBeforeItsStartAndFinishedAfterItsBody) {
  std::atomic<bool> release{false};
  auto handle = std::make_shared<ThreadHandle>("reSetParams:", [&] {
    EXPECT_EQ(Thread::currentName(), "reSetParams:");
    while (!release) std::this_thread::yield();
  });
  EXPECT_FALSE(handle->isExecuting());
  EXPECT_FALSE(handle->isFinished());
  handle->start();
  handle->start();  // a second start runs nothing more
  EXPECT_TRUE(handle->isExecuting());
  EXPECT_FALSE(handle->isFinished());
  release = true;
  waitForThreads();
  EXPECT_TRUE(handle->isFinished());
  EXPECT_FALSE(handle->isExecuting());
}

TEST_F(ThreadHandleTest, AThrowingBodyStillEndsFinishedAndTheHandleMayGoFirst) {
  auto handle = ThreadHandle::startNew("getDIYIcon:", [] { throw std::runtime_error("boom"); });
  waitForThreads();
  EXPECT_TRUE(handle->isFinished());
  EXPECT_TRUE(console_->contains("getDIYIcon: boom"));

  std::atomic<bool> ran{false};
  ThreadHandle::startNew("updateCity:", [&] { ran = true; }).reset();  // nobody keeps the handle
  waitForThreads();
  EXPECT_TRUE(ran);
}

// A start that finds no thread to be had fails with std::system_error and
// leaves nothing behind: the count of running threads stays as it was (a
// waiter would otherwise wait out its whole deadline), the body never runs,
// and a handle is as before its start, to be started again later.
TEST_F(ThreadHandleTest, AThreadThatCannotStartIsNeitherCountedNorRun) {
  struct Case {
    const char* name;
    std::function<void(std::function<void()>)> start;
  } cases[] = {
      {"Thread::detachNew", [](std::function<void()> body) { Thread::detachNew("threadFun:", std::move(body)); }},
      {"Thread::startJoinable",
       [](std::function<void()> body) { Thread::startJoinable("stopTableReader", std::move(body)).join(); }},
      {"ThreadHandle::startNew", [](std::function<void()> body) { ThreadHandle::startNew("updateCity:", body); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::atomic<int> ran{0};
    {
      ThreadStartLimit none(0);
      try {
        c.start([&] { ++ran; });
        ADD_FAILURE() << "the start did not fail";
      } catch (const std::system_error& e) {
        EXPECT_EQ(e.code(), std::errc::resource_unavailable_try_again);
      }
      EXPECT_EQ(Thread::running(), 0);
      EXPECT_TRUE(Thread::waitForAll(Seconds(0)));
    }
    // The limit gone, threads start again.
    c.start([&] { ++ran; });
    waitForThreads();
    EXPECT_EQ(ran, 1);
  }

  auto handle = std::make_shared<ThreadHandle>("reSetParams2:", [] {});
  {
    ThreadStartLimit one(1);
    Thread::detachNew("getDIYIcon:", [] {});  // takes the one thread left
    EXPECT_THROW(handle->start(), std::system_error);
    EXPECT_FALSE(handle->isExecuting());
    EXPECT_FALSE(handle->isFinished());
  }
  handle->start();
  waitForThreads();
  EXPECT_TRUE(handle->isFinished());
}

// The count covers a thread from the return of detachNew, before it has run
// a line, until what its body held is gone: whoever waits for the count may
// end the process as soon as it is 0.
TEST_F(ThreadHandleTest, AThreadCountsAsRunningUntilWhatItsBodyHeldIsGone) {
  struct Held {
    std::atomic<int>& runningWhenGone;
    ~Held() { runningWhenGone = Thread::running(); }
  };
  std::atomic<int> runningWhenGone{-1};
  std::atomic<bool> release{false};
  auto held = std::make_shared<Held>(Held{runningWhenGone});
  Thread::detachNew("readSearchIndexes:", [held, &release] {
    while (!release) std::this_thread::yield();
  });
  held.reset();
  EXPECT_EQ(Thread::running(), 1);
  release = true;
  EXPECT_TRUE(Thread::waitForAll(Seconds(60)));
  EXPECT_EQ(runningWhenGone, 1);
}

class NotificationCenterTest : public testsupport::AppTest {
 protected:
  void TearDown() override {
    NotificationCenter::defaultCenter().reset();
    AppTest::TearDown();
  }
};

TEST_F(NotificationCenterTest, ObserversHearTheirNameOnTheMainThreadWhileTheirOwnerLives) {
  auto owner = std::make_shared<int>(1);
  std::vector<std::string> heard;
  NotificationCenter::defaultCenter().addObserver(owner, "changed", [&](const Notification& n) {
    EXPECT_TRUE(RunLoop::main().isMainThread());
    heard.push_back(n.name + ":" + std::to_string(std::any_cast<int>(n.object)));
  });
  NotificationCenter::defaultCenter().postNotification({"other", std::any(0)});
  NotificationCenter::defaultCenter().postNotification({"changed", std::any(1)});
  EXPECT_EQ(heard, std::vector<std::string>({"changed:1"})) << "a post on the main thread is delivered at once";

  // From a work thread the notification waits for the main run loop.
  Thread::detachNew("poster", [] { NotificationCenter::defaultCenter().postNotification({"changed", std::any(2)}); });
  waitForThreads();
  EXPECT_TRUE(runUntil([&] { return heard.size() == 2; }));
  EXPECT_EQ(heard.back(), "changed:2");

  owner.reset();  // a gone owner hears nothing more
  NotificationCenter::defaultCenter().postNotification({"changed", std::any(3)});
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(NotificationCenterTest, RemovingAnObserverStopsItsHandlers) {
  auto owner = std::make_shared<int>(1);
  int calls = 0;
  NotificationCenter::defaultCenter().addObserver(owner, "n", [&](const Notification&) { ++calls; });
  NotificationCenter::defaultCenter().removeObserver(owner.get());
  NotificationCenter::defaultCenter().postNotification({"n", {}});
  EXPECT_EQ(calls, 0);
}

}  // namespace
