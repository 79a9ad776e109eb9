#pragma once

// The main-thread rule, checked: timers, views, tables and view controllers
// belong to the main thread, and in debug and sanitizer builds (and any build
// that defines BUSRIDER_THREAD_CHECKS) their mutators say so, the way a
// sequence checker does. A call from another thread ends the process with a
// line that names the call and the thread it came from. Other builds compile
// the checks out.

namespace platform {

// Ends the process, naming `what`, when the caller is not the main thread.
void checkMainThread(const char* what);

}  // namespace platform

#if defined(BUSRIDER_THREAD_CHECKS) || !defined(NDEBUG)
#define BUSRIDER_MAIN_THREAD_ONLY() ::platform::checkMainThread(__func__)
#else
#define BUSRIDER_MAIN_THREAD_ONLY() static_cast<void>(0)
#endif
