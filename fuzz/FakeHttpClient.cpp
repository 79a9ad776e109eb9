// A stand-in for the platform's HTTP client in the reply-reader target: every
// request gets the body the fuzzer chose, without any network. Linked into the
// target itself, so the real client's object file is never pulled in.
#include "FakeHttpClient.h"

#include "platform/net/HttpClient.h"

namespace {
std::optional<std::string>& next() {
  static std::optional<std::string> body;
  return body;
}
}  // namespace

void setNextReply(std::optional<std::string> body) { next() = std::move(body); }

namespace platform {

std::optional<std::string> HttpClient::post(const std::string&, std::string_view, Seconds, Failure* failure) {
  if (failure) *failure = next() ? Failure::None : Failure::NoConnection;
  return next();
}

std::optional<std::string> HttpClient::get(const std::string&, Seconds) { return next(); }

}  // namespace platform
