#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include "platform/core/Handle.h"
#include "platform/core/Memory.h"

#include <memory>
#include <mutex>

namespace platform {
namespace {

// libcurl's global set-up is not thread-safe; it runs once for the process
// before the first handle is made, and is left in place until exit.
void globalInitOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

using EasyHandle = Handle<CURL, curl_easy_cleanup>;
using HeaderList = Handle<curl_slist, curl_slist_free_all>;

// From this size on a reply's buffer asks for large pages.
constexpr curl_off_t kLargeReplyBytes = 4 * 1024 * 1024;

struct Sink {
  CURL* handle = nullptr;
  std::string body;
  bool overflow = false;
  bool sized = false;
};

size_t writeBody(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t n = size * count;
  if (!sink->sized) {
    // One buffer of the announced length: a large reply is neither copied
    // while it grows nor held twice at the moment it doubles.
    sink->sized = true;
    curl_off_t length = -1;
    if (curl_easy_getinfo(sink->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length > 0 &&
        static_cast<uint64_t>(length) <= HttpClient::kMaxReplyBytes) {
      sink->body.reserve(static_cast<size_t>(length));
      // A stop table of many megabytes: fewer, larger pages to fill.
      if (length >= kLargeReplyBytes)
        Memory::preferLargePages(sink->body.data(), sink->body.data() + sink->body.capacity());
    }
  }
  if (sink->body.size() + n > HttpClient::kMaxReplyBytes) {
    sink->overflow = true;
    return 0;  // makes curl stop with a write error
  }
  sink->body.append(data, n);
  return n;
}

// Only plain absolute http(s) addresses are sent; anything else (empty text,
// another scheme, no host) is a failed request without any traffic.
bool plausibleUrl(const std::string& url) {
  auto starts = [&](std::string_view p) { return url.rfind(p, 0) == 0; };
  if (!starts("http://") && !starts("https://")) return false;
  if (url.find_first_of(std::string_view(" \t\r\n\0", 5)) != std::string::npos) return false;
  return true;
}

using Failure = HttpClient::Failure;

Failure failureOf(CURLcode rc) {
  switch (rc) {
    case CURLE_OPERATION_TIMEDOUT: return Failure::TimedOut;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return Failure::NoConnection;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL: return Failure::BadAddress;
    default: return Failure::Broken;
  }
}

std::optional<std::string> perform(const std::string& url, const std::string_view* body, Seconds timeout,
                                   Failure& failure) {
  failure = Failure::BadAddress;
  if (!plausibleUrl(url)) return std::nullopt;
  globalInitOnce();
  EasyHandle h(curl_easy_init());
  if (!h) return std::nullopt;

  // curl checks the address itself; a parse failure ends the request here.
  Handle<CURLU, curl_url_cleanup> parsed(curl_url());
  if (!parsed) return std::nullopt;
  const CURLUcode uc = curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0);
  char* hostText = nullptr;
  const bool got = uc == CURLUE_OK && curl_url_get(parsed.get(), CURLUPART_HOST, &hostText, 0) == CURLUE_OK;
  const Handle<char, curl_free> host(hostText);
  const bool hostOk = got && host && host.get()[0] != '\0';
  if (!hostOk) return std::nullopt;

  Sink sink;
  sink.handle = h.get();
  long timeoutMs = static_cast<long>(timeout.count() * 1000.0);
  if (timeoutMs < 1) timeoutMs = 1;

  curl_easy_setopt(h.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(h.get(), CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h.get(), CURLOPT_NOSIGNAL, 1L);  // time-outs without SIGALRM: safe on threads
  curl_easy_setopt(h.get(), CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(h.get(), CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  curl_easy_setopt(h.get(), CURLOPT_FOLLOWLOCATION, 0L);
  // Large reads: a stop table of ten megabytes arrives in forty pieces
  // rather than six hundred.
  curl_easy_setopt(h.get(), CURLOPT_BUFFERSIZE, 256L * 1024L);
  curl_easy_setopt(h.get(), CURLOPT_WRITEFUNCTION, &writeBody);
  curl_easy_setopt(h.get(), CURLOPT_WRITEDATA, &sink);

  HeaderList headers;
  if (body != nullptr) {
    curl_easy_setopt(h.get(), CURLOPT_POST, 1L);
    curl_easy_setopt(h.get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
    // The view outlives the synchronous transfer, so curl may read it in place.
    curl_easy_setopt(h.get(), CURLOPT_POSTFIELDS, body->empty() ? "" : body->data());
    // No header of the client's own: curl would otherwise label the body as a
    // form and hold large bodies back for a "100 Continue" answer.
    headers.reset(curl_slist_append(nullptr, "Content-Type:"));
    if (headers) curl_slist_append(headers.get(), "Expect:");
    curl_easy_setopt(h.get(), CURLOPT_HTTPHEADER, headers.get());
  } else {
    curl_easy_setopt(h.get(), CURLOPT_HTTPGET, 1L);
  }

  const CURLcode rc = curl_easy_perform(h.get());
  if (rc != CURLE_OK || sink.overflow) {
    failure = sink.overflow ? Failure::Broken : failureOf(rc);
    return std::nullopt;
  }
  failure = Failure::None;
  return std::move(sink.body);
}

}  // namespace

std::optional<std::string> HttpClient::post(const std::string& url, std::string_view body, Seconds timeout,
                                            Failure* failure) {
  Failure why;
  auto reply = perform(url, &body, timeout, why);
  if (failure) *failure = why;
  return reply;
}

std::optional<std::string> HttpClient::get(const std::string& url, Seconds timeout) {
  Failure why;
  return perform(url, nullptr, timeout, why);
}

}  // namespace platform
