#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace busdata {

// What the server does to the reply of one path, for tests of the app's
// handling of bad servers.
enum class Fault {
  None,            // the normal reply
  Delay,           // the normal reply, but only after the fault delay
  EmptyBody,       // status 200 with zero bytes
  TruncatedJson,   // the first half of the normal reply
  MalformedJson,   // text that is no JSON at all
  InvalidUtf8,     // the normal reply with bytes that are not UTF-8 inside it
  WrongShape,      // an object where an array belongs, and the other way round
  NoHomeCity,      // the directory lists only another city (other paths: normal)
  BrokenTransfer,  // announces more bytes than it sends, then hangs up
};

// Names as used on the command line and by the control endpoint:
// none, delay, empty, truncated, malformed, utf8, shape, nohome, broken.
std::string_view faultName(Fault f);
std::optional<Fault> parseFault(std::string_view name);
std::vector<Fault> allFaults();

// The reply body for `normal` under a fault that changes bytes (EmptyBody,
// TruncatedJson, MalformedJson, InvalidUtf8, WrongShape); other faults leave it.
std::string applyFault(Fault f, const std::string& normal);

}  // namespace busdata
