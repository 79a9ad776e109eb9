#pragma once

#include <functional>
#include <string>

#include "platform/core/Clock.h"

namespace platform {

// Work threads: started with a name (the selector name of the body, such as
// "updateCity:"), detached, and ending by themselves. A work thread never
// touches a view; it hands its result to RunLoop::main().post/sync.
class Thread {
 public:
  static void detachNew(const std::string& name, std::function<void()> body);
  // Sleeps on the run loop's clock (virtual in tests), on any thread.
  static void sleep(Seconds s);
  // Work threads started here that have not yet ended (tests wait for 0).
  static int running();
  // Name of the calling thread as given to detachNew ("main" on the main thread).
  static std::string currentName();
};

}  // namespace platform
