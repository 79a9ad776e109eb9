/*
 * Runs an httplib server on its own thread that answers GET and POST of any path from a map of
 * replies keyed by exact path. Tests fill that map with reply() while the server runs. One mutex
 * guards both that map and the request log, which requests() hands back as a copy.
 */
#pragma once

#include <httplib.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A real HTTP server on 127.0.0.1 (free port) that answers each path with a
// canned reply body set by the test, or breaks the transfer; records what arrives.
class StubServer {
 public:
  struct Request {
    std::string method, path, body;
  };
  enum class Mode { Reply, Drop };

  StubServer() {
    // Every request is logged before the lookup, so a path with no reply still shows in requests()
    // and gets 404.
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
      Mode mode;
      std::string body;
      {
        std::lock_guard lock(mutex_);
        requests_.push_back({req.method, req.path, req.body});
        auto it = replies_.find(req.path);
        if (it == replies_.end()) {
          res.status = 404;
          return;
        }
        mode = it->second.first;
        body = it->second.second;
      }
      if (mode == Mode::Drop) {
        // Announces 100 bytes, then the provider fails at once, so the client sees the transfer
        // break instead of a reply.
        res.set_content_provider(100, "text/plain", [](size_t, size_t, httplib::DataSink&) { return false; });
        return;
      }
      res.set_content(body, "text/plain");
    };
    server_.Post(".*", handler);
    server_.Get(".*", handler);
    // Binding before listening fixes the port inside the constructor, so url() is right at once;
    // the loop below waits until the listener runs.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // stop() must come first: listen_after_bind() only returns after it, so join() would otherwise
  // block.
  ~StubServer() {
    server_.stop();
    thread_.join();
  }

  std::string url(const std::string& path = "") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  void reply(const std::string& path, std::string body, Mode mode = Mode::Reply) {
    std::lock_guard lock(mutex_);
    replies_[path] = {mode, std::move(body)};
  }
  std::vector<Request> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::map<std::string, std::pair<Mode, std::string>> replies_;
  std::vector<Request> requests_;
};
