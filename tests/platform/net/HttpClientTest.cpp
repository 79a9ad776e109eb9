#include "platform/net/HttpClient.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "AppTest.h"

namespace {

using platform::HttpClient;

// A loopback port that nobody listens on: bound without listen, then closed.
int unusedPort() {
  // Binding to port 0 makes the kernel pick a free ephemeral port, which getsockname then reports.
  // The socket never listens, so once it is closed a connect to that port is refused. Returns 0 if
  // any step fails, and the caller asserts a positive port.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
    port = ntohs(addr.sin_port);
  ::close(fd);
  return port;
}
using platform::Seconds;

// A real HTTP server on 127.0.0.1 and a free port, recording what arrives.
class HttpClientTest : public testsupport::AppTest {
 protected:
  // One recorded request; `hadExpect` shows whether the client sent an Expect header instead of
  // the whole body at once.
  struct Seen {
    std::string method, path, body, contentType;
    bool hadExpect = false;
  };

  void SetUp() override {
    AppTest::SetUp();
    // Echoes the request body byte for byte, so a test can compare the reply with what it sent.
    server_.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
      record(req);
      res.set_content(req.body, "application/octet-stream");
    });
    server_.Get("/echo", [this](const httplib::Request& req, httplib::Response& res) {
      record(req);
      res.set_content("got", "text/plain");
    });
    server_.Post("/empty", [this](const httplib::Request& req, httplib::Response& res) {
      record(req);
      res.set_content("", "text/plain");
    });
    server_.Post("/error", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("still a body", "text/plain");
    });
    // Holds the reply for up to 10 s or until TearDown sets `release_`, so a short client time-out
    // expires first.
    server_.Post("/slow", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      released_.wait_for(lock, std::chrono::seconds(10), [this] { return release_; });
      res.set_content("late", "text/plain");
    });
    server_.Post("/broken", [](const httplib::Request&, httplib::Response& res) {
      // Promises 100 bytes, sends 10, then drops the connection.
      res.set_content_provider(100, "text/plain", [](size_t offset, size_t, httplib::DataSink& sink) {
        // At offset 0 it writes 10 bytes and returns true; the next call comes at offset 10,
        // returns false and aborts the transfer with 90 bytes still owed.
        if (offset == 0) sink.write("0123456789", 10);
        return offset == 0;
      });
    });
    server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(3 * 1024 * 1024, 'x'), "text/plain");
    });
    // Raised so the 5 MiB body in LargeBodiesTravelWhole is accepted rather than refused for its
    // size.
    server_.set_payload_max_length(64 * 1024 * 1024);
    // Returns the chosen port, or a non-positive value if binding failed.
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() is a no-op until the accept loop runs, so wait for it.
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  // Release comes before stop(): without it a still-waiting /slow handler would hold up the join
  // for up to 10 s.
  void TearDown() override {
    {
      std::lock_guard lock(mutex_);
      release_ = true;
    }
    released_.notify_all();
    server_.stop();
    if (thread_.joinable()) thread_.join();
    AppTest::TearDown();
  }

  void record(const httplib::Request& req) {
    std::lock_guard lock(mutex_);
    // Content-Type is empty when the header is absent, which PostSendsBodyAndMethodAsGiven relies
    // on.
    seen_.push_back({req.method, req.path, req.body, req.get_header_value("Content-Type"), req.has_header("Expect")});
  }

  // Returns a copy taken under the lock, so callers never touch `seen_` while handler threads
  // write to it.
  std::vector<Seen> seen() {
    std::lock_guard lock(mutex_);
    return seen_;
  }

  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::condition_variable released_;
  bool release_ = false;
  std::vector<Seen> seen_;
};

TEST_F(HttpClientTest, PostSendsBodyAndMethodAsGiven) {
  const std::string body = "lineCode=100&sxx=0&IMEI=ABC-123";
  auto reply = HttpClient::post(url("/echo"), body, Seconds(5));
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(*reply, body);
  auto s = seen();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].method, "POST");
  EXPECT_EQ(s[0].path, "/echo");
  EXPECT_EQ(s[0].body, body);
  // The body must go out in the first request, without an Expect header.
  EXPECT_FALSE(s[0].hadExpect);
  EXPECT_EQ(s[0].contentType, "");  // the body goes out as is, unlabelled
}

TEST_F(HttpClientTest, PostKeepsBinaryBytesAndUtf8) {
  // The length 11 is given explicitly so the embedded NUL is kept instead of ending the string.
  const std::string body("a\0b\xff\xfe 公交", 11);
  auto reply = HttpClient::post(url("/echo"), body, Seconds(5));
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(*reply, body);
}

TEST_F(HttpClientTest, ZeroByteRequestBodyArrivesAsEmptyPost) {
  auto reply = HttpClient::post(url("/echo"), "", Seconds(5));
  ASSERT_TRUE(reply.has_value());
  EXPECT_TRUE(reply->empty());
  auto s = seen();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].method, "POST");
  EXPECT_TRUE(s[0].body.empty());
}

TEST_F(HttpClientTest, ZeroByteReplyIsPresentButEmpty) {
  auto reply = HttpClient::post(url("/empty"), "x=1", Seconds(5));
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(*reply, "");
}

TEST_F(HttpClientTest, ErrorStatusStillGivesTheBody) {
  auto reply = HttpClient::post(url("/error"), "", Seconds(5));
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(*reply, "still a body");
}

TEST_F(HttpClientTest, UnknownPathGivesWhateverBodyTheServerSends) {
  // cpp-httplib answers 404 with an empty body: present, zero bytes.
  auto reply = HttpClient::post(url("/nowhere"), "", Seconds(5));
  // Only the presence of a reply is checked, not its content.
  ASSERT_TRUE(reply.has_value());
}

TEST_F(HttpClientTest, GetUsesGetMethod) {
  auto reply = HttpClient::get(url("/echo"), Seconds(5));
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(*reply, "got");
  auto s = seen();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].method, "GET");
}

TEST_F(HttpClientTest, TimeOutGivesAbsent) {
  const auto start = std::chrono::steady_clock::now();
  HttpClient::Failure why = HttpClient::Failure::None;
  // 0.3 s is far shorter than the handler's 10 s wait, so the call must give up on its own clock
  // and report TimedOut.
  auto reply = HttpClient::post(url("/slow"), "", Seconds(0.3), &why);
  EXPECT_FALSE(reply.has_value());
  EXPECT_EQ(why, HttpClient::Failure::TimedOut);
  // Bounded by the time-out, not by the server's ten-second wait.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(HttpClientTest, BrokenTransferGivesAbsent) {
  HttpClient::Failure why = HttpClient::Failure::None;
  EXPECT_FALSE(HttpClient::post(url("/broken"), "", Seconds(5), &why).has_value());
  EXPECT_EQ(why, HttpClient::Failure::Broken);
  // A later successful call sets `why` back to None, so the out-parameter is written on success
  // too, not only on failure.
  EXPECT_TRUE(HttpClient::post(url("/echo"), "", Seconds(5), &why).has_value());
  EXPECT_EQ(why, HttpClient::Failure::None);
}

TEST_F(HttpClientTest, RefusedConnectionGivesAbsent) {
  // A port that was just free and has nobody listening on it.
  const int closedPort = unusedPort();
  ASSERT_GT(closedPort, 0);
  const std::string u = "http://127.0.0.1:" + std::to_string(closedPort) + "/sendData";
  HttpClient::Failure why = HttpClient::Failure::None;
  // The port was free a moment ago and nothing listens on it, so the connect is refused and the
  // failure is NoConnection.
  EXPECT_FALSE(HttpClient::post(u, "", Seconds(2), &why).has_value());
  EXPECT_EQ(why, HttpClient::Failure::NoConnection);
  EXPECT_FALSE(HttpClient::get(u, Seconds(2)).has_value());
}

TEST_F(HttpClientTest, AddressesThatDoNotParseGiveAbsent) {
  // Covers an empty string, missing hosts, a relative path, other schemes, port 99999 (above
  // 65535), an empty port, an embedded NUL (17 visible characters plus NUL and 'x' give 19) and a
  // space in the host.
  const std::vector<std::string> bad = {
      "",
      "http://:/x",
      "http://",
      "http:///path",
      "not a url",
      "/tolmschedule/PhoneQueryAction!getVersion.shtml",
      "ftp://127.0.0.1/file",
      "file:///etc/passwd",
      "http://127.0.0.1:99999/x",
      "http://127.0.0.1:/tolmschedule/PhoneQueryAction!getVersion.shtml",
      std::string("http://127.0.0.1/\0x", 19),
      "http://exa mple/x",
  };
  for (const auto& u : bad) {
    SCOPED_TRACE("url: " + u);
    HttpClient::Failure why = HttpClient::Failure::None;
    EXPECT_FALSE(HttpClient::post(u, "version=13", Seconds(1), &why).has_value());
    // Refused by the client itself, or (an address curl reads its own way)
    // not reachable: never a request on the wire.
    EXPECT_TRUE(why == HttpClient::Failure::BadAddress || why == HttpClient::Failure::NoConnection);
    EXPECT_FALSE(HttpClient::get(u, Seconds(1)).has_value());
  }
  // The test server recorded nothing from any of these addresses.
  EXPECT_TRUE(seen().empty());
}

TEST_F(HttpClientTest, LargeBodiesTravelWhole) {
  std::string body(5 * 1024 * 1024, '\0');
  // A repeating a–z pattern, so a reply that is shifted, truncated or padded does not compare
  // equal.
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + i % 26);
  auto reply = HttpClient::post(url("/echo"), body, Seconds(20));
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(reply->size(), body.size());
  EXPECT_TRUE(*reply == body);
  auto s = seen();
  ASSERT_EQ(s.size(), 1u);
  // A 5 MiB body still goes out without an Expect header.
  EXPECT_FALSE(s[0].hadExpect);

  auto big = HttpClient::get(url("/big"), Seconds(20));
  ASSERT_TRUE(big.has_value());
  EXPECT_EQ(big->size(), 3u * 1024u * 1024u);
}

TEST_F(HttpClientTest, CallsFromManyThreadsRunSideBySide) {
  // Eight concurrent posts, each with its own body, so a reply mixed up between threads fails the
  // comparison.
  const int N = 8;
  std::atomic<int> ok{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < N; ++i) {
    threads.emplace_back([&, i] {
      const std::string body = "n=" + std::to_string(i);
      auto r = HttpClient::post(url("/echo"), body, Seconds(5));
      if (r && *r == body) ++ok;
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(ok.load(), N);
}

}  // namespace
