#pragma once

#include "platform/core/Clock.h"

namespace data {

// The end of a program that uses the bus data, as the last step before it
// returns from main (also before a test or benchmark starts the app again in
// the same process): its long work asked to stop and every work thread waited
// for, so that the exit's destructors never run under a thread still at work.
// The store's reading of its indexes at open stops within a few rows once the
// city manager is dropped (whoever lets go of the store last waits for the
// reading); the other work threads end by themselves, a request within its
// time-out. Main thread.
class ProgramEnd {
 public:
  // Drops the process's city manager and waits up to `timeout` of real time
  // for the work threads (platform::Thread::waitForAll); false when some
  // still run.
  static bool stopWork(platform::Seconds timeout = platform::Seconds(15));
};

}  // namespace data
