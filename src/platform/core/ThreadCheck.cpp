/*
 * Prints the offending call and the calling thread's name to stderr, then aborts, unless the
 * caller is the main run loop's thread.
 */
#include "platform/core/ThreadCheck.h"

#include <cstdio>
#include <cstdlib>

#include "platform/core/RunLoop.h"
#include "platform/core/Thread.h"

namespace platform {

void checkMainThread(const char* what) {
  if (RunLoop::main().isMainThread()) return;
  std::fprintf(stderr, "busrider: %s called off the main thread (on \"%s\")\n", what, Thread::currentName().c_str());
  std::abort();
}

}  // namespace platform
