#include "app/ServerClock.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Console.h"
#include "platform/net/HttpClient.h"

namespace app {

ServerClock::ServerClock(std::string controlUrl) : url_(std::move(controlUrl)) {}

bool ServerClock::advance(platform::Seconds step) {
  if (failed_) return false;
  passed_ += step.count();
  const auto total = static_cast<int64_t>(std::llround(passed_ * 1000.0));
  const int64_t ms = total - postedMs_;
  if (ms <= 0) return true;
  // A local server answers at once; a short time-out keeps a stuck one from
  // holding the script up.
  const auto reply = platform::HttpClient::post(url_, "advance_ms=" + std::to_string(ms), platform::Seconds(5));
  if (!reply || *reply != "ok\n") {
    failed_ = true;
    const std::string line =
        "busrider: the bus-data server's clock (" + url_ + ") did not take the time; its buses keep their own";
    std::fprintf(stderr, "%s\n", platform::Console::shown(line).c_str());
    return false;
  }
  postedMs_ = total;
  return true;
}

}  // namespace app
