#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Clock.h"

namespace platform {

// Synchronous HTTP client of the app (libcurl underneath). Every call blocks the
// calling thread until the whole reply body has arrived, the time-out has
// passed or the connection has failed; any thread may call at any time, and
// calls on different threads run side by side. Holds no state: each request
// uses a fresh curl handle that the call owns and releases.
//
// The result is the reply body exactly as it arrived (possibly zero bytes), or
// absent when no body came: no connection, time-out, broken transfer, or an
// address that does not parse as an absolute http(s) URL. The HTTP status and
// the reply's header fields are never looked at, so a body that comes with an
// error status is returned like any other. The client adds no header of its own
// and no redirect is followed.
class HttpClient {
 public:
  // What the platform waits when a caller names no time-out of its own.
  static constexpr Seconds kDefaultTimeout{60.0};
  // A reply larger than this is treated as a broken transfer (absent).
  static constexpr size_t kMaxReplyBytes = 256u * 1024u * 1024u;

  // Why no body came.
  enum class Failure { None, BadAddress, NoConnection, TimedOut, Broken };

  // POST with the body sent exactly as given (zero bytes allowed). When
  // `failure` is given it tells why no body came (None when one did).
  static std::optional<std::string> post(const std::string& url, std::string_view body,
                                         Seconds timeout = kDefaultTimeout, Failure* failure = nullptr);
  // Plain GET of an address (image downloads).
  static std::optional<std::string> get(const std::string& url, Seconds timeout = kDefaultTimeout);
};

}  // namespace platform
