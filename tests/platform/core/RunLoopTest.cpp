/*
 * Tests the main RunLoop on the virtual clock the AppTest fixture provides, where advance() moves
 * virtual time and runs whatever falls due. The tests cover one-shot and repeating timers, fire,
 * invalidate and after, and how an overrunning repeating timer is rescheduled. Work threads from
 * Thread::detachNew hand blocks to the main thread with sync or post. Thread::sleep on those
 * threads waits on virtual time, not real time, and runUntil spins the main loop in real time
 * until a condition holds. The loop reports when its next timer is due and calls a wake handler on
 * posts; the clock reports sleeping threads and the next wake time.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "AppTest.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Thread.h"
#include "platform/core/Timer.h"

using platform::RunLoop;
using platform::Seconds;
using platform::Thread;
using platform::Timer;

class RunLoopTest : public testsupport::AppTest {};

TEST_F(RunLoopTest, TimersFireInTimeOrderAsTheVirtualClockAdvances) {
  std::vector<std::string> fired;
  auto a = Timer::scheduled(Seconds(3), false, [&](Timer&) { fired.push_back("a3"); });
  auto b = Timer::scheduled(Seconds(1), false, [&](Timer&) { fired.push_back("b1"); });
  auto c = Timer::scheduled(Seconds(2), true, [&](Timer&) { fired.push_back("c"); });
  // Nothing is due yet at 0.5 s.
  advance(Seconds(0.5));
  EXPECT_TRUE(fired.empty());
  // The clock now reaches 4.5 s: b fires at 1, c at 2, a at 3 and c again at 4.
  advance(Seconds(4));
  EXPECT_EQ(fired, (std::vector<std::string>{"b1", "c", "a3", "c"}));
  EXPECT_FALSE(a->isValid()) << "a one-shot timer is spent after it fires";
  EXPECT_TRUE(c->isValid());
}

// A repeating timer's action that blocks the main thread (a request to a slow
// server) as long as its interval or longer must not leave the timer due
// again at once: the next firing comes one whole interval after the action
// ended, so that the rider's input gets its turn between two. An action
// quicker than its interval keeps the schedule.
TEST_F(RunLoopTest, ARepeatingTimerWhoseActionOverranFiresAWholeIntervalAfterItEnded) {
  struct Case {
    const char* name;
    double blocks;                // seconds the action takes, the interval being 10
    std::vector<double> firings;  // seconds after the start, in the first 60
  } cases[] = {
      {"quicker than its interval", 3, {10, 20, 30, 40, 50, 60}},
      {"as long as its interval", 10, {10, 30, 50}},
      {"longer than its interval", 12, {10, 32, 54}},
      {"longer than two intervals", 25, {10, 45}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& loop = RunLoop::main();
    const auto start = loop.now();
    std::vector<double> firings;
    auto t = Timer::scheduled(Seconds(10), true, [&](Timer&) {
      firings.push_back(std::chrono::duration<double>(loop.now() - start).count());
      // The action moves the clock forward itself, which stands for blocking. For a 12 s action:
      // fire at 10, end at 22, fire at 32, end at 44, fire at 54, end at 66, and the next firing
      // at 76 is past 60.
      loop.clock().advanceTo(loop.now() + platform::toDuration(Seconds(c.blocks)));
    });
    loop.advance(Seconds(60));
    EXPECT_EQ(firings, c.firings);
    // The loop and clock are shared by all cases, so the timer is stopped and start is read again
    // for the next case.
    t->invalidate();
  }
}

TEST_F(RunLoopTest, InvalidateStopsARepeatingTimerAndReleasesItsAction) {
  auto held = std::make_shared<int>(7);
  std::weak_ptr<int> watch = held;
  int ticks = 0;
  // held is captured by value, so the timer's action keeps the int alive after the local pointer
  // is reset.
  auto t = Timer::scheduled(Seconds(5), true, [&ticks, held](Timer&) { ++ticks; });
  held.reset();
  advance(Seconds(10));
  // Over 10 s at a 5 s interval, the timer fires at 5 and at 10.
  EXPECT_EQ(ticks, 2);
  EXPECT_FALSE(watch.expired()) << "a scheduled timer keeps its action's captures alive";
  t->invalidate();
  EXPECT_TRUE(watch.expired());
  advance(Seconds(10));
  EXPECT_EQ(ticks, 2);
  EXPECT_FALSE(t->isValid());
}

TEST_F(RunLoopTest, FireRunsNowWithoutChangingTheSchedule) {
  int ticks = 0;
  auto t = Timer::scheduled(Seconds(5), true, [&](Timer&) { ++ticks; });
  // The timer's schedule is unchanged, so the next firing is still at 5 s: none at 4.9, one at
  // 5.0.
  t->fire();
  EXPECT_EQ(ticks, 1);
  advance(Seconds(4.9));
  EXPECT_EQ(ticks, 1);
  advance(Seconds(0.1));
  EXPECT_EQ(ticks, 2);
}

TEST_F(RunLoopTest, FiringAOneShotTimerByHandUsesItUp) {
  // A screen that fires its delayed timer early must not see the action again
  // when the timer would have fallen due.
  auto held = std::make_shared<int>(1);
  std::weak_ptr<int> watch = held;
  int ticks = 0;
  bool validInside = true;
  auto t = Timer::scheduled(Seconds(10), false, [&ticks, &validInside, held](Timer& self) {
    ++ticks;
    validInside = self.isValid();
  });
  held.reset();
  t->fire();
  EXPECT_EQ(ticks, 1);
  EXPECT_FALSE(validInside) << "spent before its action runs, as when it falls due";
  EXPECT_FALSE(t->isValid());
  EXPECT_TRUE(watch.expired()) << "its action's captures are released";
  // Firing a one-shot timer by hand leaves no pending timer behind.
  EXPECT_EQ(RunLoop::main().pendingTimers(), 0u);
  advance(Seconds(20));
  EXPECT_EQ(ticks, 1);
  // Firing a spent timer does nothing.
  t->fire();
  EXPECT_EQ(ticks, 1);
}

TEST_F(RunLoopTest, ATimerCanInvalidateItselfFromItsAction) {
  int ticks = 0;
  auto t = Timer::scheduled(Seconds(1), true, [&](Timer& self) {
    // Without this, 10 s at a 1 s interval would give 10 ticks.
    if (++ticks == 3) self.invalidate();
  });
  advance(Seconds(10));
  EXPECT_EQ(ticks, 3);
}

TEST_F(RunLoopTest, WorkThreadsHandResultsToTheMainThread) {
  std::atomic<bool> onMainAsync{false}, onMainSync{false};
  bool done = false;
  Thread::detachNew("threadFun:", [&] {
    EXPECT_EQ(Thread::currentName(), "threadFun:");
    // sync blocks the work thread until the block has run on the main thread; post only queues the
    // block.
    RunLoop::main().sync([&] { onMainSync = RunLoop::main().isMainThread(); });
    RunLoop::main().post([&] {
      onMainAsync = RunLoop::main().isMainThread();
      done = true;
    });
  });
  // runUntil turns the main loop, which runs the queued blocks, and is true once done is set.
  ASSERT_TRUE(runUntil([&] { return done; }));
  EXPECT_TRUE(onMainSync);
  EXPECT_TRUE(onMainAsync);
}

TEST_F(RunLoopTest, SleepOnAWorkThreadFollowsTheVirtualClock) {
  std::atomic<bool> woke{false};
  Thread::detachNew("reSetParams:", [&] {
    Thread::sleep(Seconds(6));
    woke = true;
  });
  // Real time passes, virtual time does not: the sleeper stays asleep.
  runUntil([] { return false; }, Seconds(0.1));
  EXPECT_FALSE(woke);
  advance(Seconds(5));
  runUntil([] { return false; }, Seconds(0.05));
  EXPECT_FALSE(woke);
  // 5 s plus 1 s reaches the 6 s sleep, so now the thread wakes.
  advance(Seconds(1));
  EXPECT_TRUE(runUntil([&] { return woke.load(); }));
}

TEST_F(RunLoopTest, AfterRunsAOneShotBlockOnTheClock) {
  int ran = 0;
  RunLoop::main().after(Seconds(2), [&] { ++ran; });
  advance(Seconds(1.99));
  EXPECT_EQ(ran, 0);
  advance(Seconds(0.01));
  EXPECT_EQ(ran, 1);
  advance(Seconds(5));
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(RunLoop::main().pendingTimers(), 0u);
}

TEST_F(RunLoopTest, AFrontEndLearnsWhenTheNextTimerIsDueAndIsWokenByPosts) {
  auto& loop = RunLoop::main();
  // There are no timers, so there is no due time.
  EXPECT_FALSE(loop.timeToNextTimer());
  auto later = Timer::scheduled(Seconds(7), false, [](Timer&) {});
  auto sooner = Timer::scheduled(Seconds(2), true, [](Timer&) {});
  EXPECT_EQ(*loop.timeToNextTimer(), Seconds(2));
  sooner->invalidate();
  advance(Seconds(3));
  // sooner is gone, and 3 s have passed out of later's 7 s, leaving 4.
  EXPECT_EQ(*loop.timeToNextTimer(), Seconds(4));

  std::atomic<int> wakes{0};
  loop.setWakeHandler([&] { ++wakes; });
  // A post from another thread calls the wake handler once; the handler is cleared afterwards so
  // later tests do not count wakes.
  Thread::detachNew("threadFun:", [] { RunLoop::main().post([] {}); });
  waitForThreads();
  loop.setWakeHandler({});
  EXPECT_EQ(wakes, 1);
}

TEST_F(RunLoopTest, TheClockTellsWhichSleepersAreAtRestAndWhenTheNextWakes) {
  auto& clock = RunLoop::main().clock();
  EXPECT_EQ(clock.virtualSleepers(), 0);
  EXPECT_FALSE(clock.nextVirtualWake());
  const auto start = clock.now();
  std::atomic<int> woke{0};
  for (double s : {3.0, 1.0}) {
    Thread::detachNew("threadFun:", [&, s] {
      Thread::sleep(Seconds(s));
      ++woke;
    });
  }
  // This waits until both threads are asleep before reading the next wake.
  ASSERT_TRUE(runUntil([&] { return clock.virtualSleepers() == 2; }));
  // The earliest sleeper, the 1 s one, sets the next wake.
  EXPECT_EQ(*clock.nextVirtualWake() - start, platform::toDuration(Seconds(1)));
  // Once its time has come a sleeper is no longer at rest, even before it runs.
  clock.advanceTo(start + platform::toDuration(Seconds(1)));
  EXPECT_LE(clock.virtualSleepers(), 1);
  ASSERT_TRUE(runUntil([&] { return woke == 1 && clock.virtualSleepers() == 1; }));
  EXPECT_EQ(*clock.nextVirtualWake() - start, platform::toDuration(Seconds(3)));
  // Moving 2 s further reaches 3 s, the second sleeper's wake time.
  advance(Seconds(2));
  ASSERT_TRUE(runUntil([&] { return woke == 2; }));
  EXPECT_EQ(clock.virtualSleepers(), 0);
}
