#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Clock.h"

namespace app {

// Keeps a local bus-data server's simulated time in step with the app's
// virtual clock: each step the script front-end lets pass is posted to the
// server's time control ("advance_ms=N"), so its buses move as far as the
// app's time went and a ride of minutes is seen in a second. Milliseconds are
// counted from the whole time passed, so rounding never adds up. A server
// that does not answer is told once on standard error and then left alone.
// Main thread; owned by the script run in main().
class ServerClock {
 public:
  // `controlUrl`: the server's "/_control/time" address.
  explicit ServerClock(std::string controlUrl);

  // The app's time moved on by `step`; false when the server did not take it.
  bool advance(platform::Seconds step);

 private:
  std::string url_;
  double passed_ = 0;     // seconds the app's time moved on in all
  int64_t postedMs_ = 0;  // what the server was told of it
  bool failed_ = false;
};

}  // namespace app
