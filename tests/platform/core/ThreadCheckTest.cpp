// The main-thread checks: on in Debug and sanitizer builds, where a timer
// scheduled from a work thread ends the process with a line that names the
// call; the main thread passes.
#include <gtest/gtest.h>

#include <thread>

#include "platform/core/RunLoop.h"
#include "platform/core/ThreadCheck.h"
#include "platform/core/Timer.h"

namespace {

#if defined(BUSRIDER_THREAD_CHECKS) || !defined(NDEBUG)
constexpr bool kChecksOn = true;
#else
constexpr bool kChecksOn = false;
#endif

TEST(ThreadCheckTest, TheMainThreadPasses) {
  platform::RunLoop::main();  // the test's thread is the main thread
  platform::checkMainThread("test");
  auto timer = platform::Timer::scheduled(platform::Seconds(1), false, [](platform::Timer&) {});
  timer->invalidate();
  platform::RunLoop::main().reset();
}

TEST(ThreadCheckDeathTest, ATimerScheduledOffTheMainThreadEndsTheProcess) {
  if (!kChecksOn) GTEST_SKIP() << "the checks are compiled out of this build";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  platform::RunLoop::main();
  EXPECT_DEATH(
      {
        std::thread work([] { platform::Timer::scheduled(platform::Seconds(1), false, [](platform::Timer&) {}); });
        work.join();
      },
      "scheduled called off the main thread");
}

}  // namespace
