#include <gtest/gtest.h>

#include <atomic>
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
