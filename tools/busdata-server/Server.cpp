/*
 * Runs four HTTP services for bus data (a city directory, a query service, a real-time service and
 * a store lookup), each on cpp-httplib listeners with their own accept threads. Every request goes
 * through handle: it is recorded, POSTs under /_control/ go to control, and other requests get
 * their normal reply from route and are then altered by the fault set for their path. Faults, the
 * fault delay, the simulated clock, the request log and the stopping flag are shared by all worker
 * threads under mutex_, while lifecycle_ serialises start, stop and refusing so that listeners are
 * created and joined by one caller at a time. The clock counts seconds since midnight and is
 * either frozen or running from the moment it was last set.
 */
#include "Server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <iostream>

namespace busdata {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kJson = "application/json;charset=UTF-8";
constexpr const char* kText = "text/plain;charset=UTF-8";
constexpr const char* kControlPrefix = "/_control/";

// "12" gives 12 and "-3" gives -3, while "", " 12", "12a", "+12" and out-of-range numbers give no
// value.
std::optional<int64_t> strictInteger(const std::string& s) {
  int64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// A missing key and a non-integer value both give no value, so callers treat them alike.
std::optional<int64_t> formInteger(const std::map<std::string, std::string>& form, const char* key) {
  auto it = form.find(key);
  return it == form.end() ? std::nullopt : strictInteger(it->second);
}

// Coordinates go out as text with six decimals, for example 40.5 as "40.500000".
std::string fixed6(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6f", v);
  return buf;
}

// Makes a body fit one log line: printable ASCII stays, every other byte and the backslash become
// \xNN (so "a\b" followed by a newline shows as "a\x5cb\x0a"), and past 200 bytes the rest is
// replaced by the total size.
std::string printable(const std::string& body) {
  constexpr size_t kShown = 200;
  std::string out;
  for (size_t i = 0; i < body.size() && i < kShown; ++i) {
    const auto c = static_cast<unsigned char>(body[i]);
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    }
  }
  if (body.size() > kShown) out += "... (" + std::to_string(body.size()) + " bytes)";
  return out;
}

std::string htmlPage(const std::string& title,
                     const std::string& body = "<p>Staten Island buses, served locally.</p>") {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body><h1>" + title +
         "</h1>" + body + "</body></html>";
}

// The pages that the menu entries and adverts open ("/pages/<name>.html"):
// each with its title, a paragraph and links to the others.
std::optional<std::string> menuPage(const std::string& path) {
  struct Page {
    const char* name;
    const char* title;
    const char* text;
    std::vector<std::pair<const char*, const char*>> links;  // file, text
  };
  static const Page pages[] = {
      {"news",
       "公交资讯",
       "Service notes for the Staten Island bus network.",
       {{"help.html", "出行帮助"}, {"live.html", "实时公交"}}},
      {"help",
       "出行帮助",
       "Search a line or a stop, then watch its buses arrive.",
       {{"notice.html", "声明"}, {"news.html", "公交资讯"}}},
      {"notice",
       "声明",
       "Bus positions are estimates and may be late by a minute or two.",
       {{"help.html", "出行帮助"}}},
      {"welcome", "欢迎使用", "Real-time buses of Staten Island.", {{"news.html", "公交资讯"}}},
      {"live", "实时公交", "Every line's buses, refreshed every few seconds.", {{"plan.html", "出行规划"}}},
      {"plan", "出行规划", "Plan a trip between two stops, with one change at most.", {{"live.html", "实时公交"}}},
  };
  for (const auto& p : pages) {
    if (path != std::string("/pages/") + p.name + ".html") continue;
    std::string body = std::string("<p>") + p.text + "</p><ul>";
    for (const auto& [file, text] : p.links) body += std::string("<li><a href=\"") + file + "\">" + text + "</a></li>";
    return htmlPage(p.title, body + "</ul>");
  }
  return std::nullopt;
}

// Wall-clock seconds since local midnight; localtime_r fills a caller-owned struct, so worker
// threads do not share one.
double localTimeOfDay() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec;
}

void ignoreSigpipeOnce() {
  // A client that hangs up mid-reply must not end the process.
  static std::once_flag once;
  // call_once keeps the handler installation to a single call even when several servers start.
  std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

}  // namespace

// The final return is reached only for a value outside the four enumerators.
const char* serviceName(Service s) {
  switch (s) {
    case Service::Directory: return "directory";
    case Service::Query: return "query";
    case Service::RealTime: return "realtime";
    case Service::Store: return "store";
  }
  return "?";
}

// Gives for example "realtime POST <path>?<query> <body>", with query and body passed through
// printable.
std::string RequestRecord::line() const {
  std::string out = std::string(serviceName(service)) + " " + method + " " + path;
  if (!query.empty()) out += "?" + printable(query);
  if (!body.empty()) out += " " + printable(body);
  return out;
}

std::optional<double> parseTimeOfDay(const std::string& text) {
  // Exactly "HH:MM" or "HH:MM:SS", two digits each.
  if (text.size() != 5 && text.size() != 8) return std::nullopt;
  int parts[3] = {0, 0, 0};
  // Positions 2 and 5 must be colons and every other position a digit; i / 3 selects hours,
  // minutes or seconds, so "07:05:30" gives 7*3600 + 5*60 + 30 = 25530, and "24:00" is refused by
  // the range check.
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (i % 3 == 2) {
      if (c != ':') return std::nullopt;
    } else if (c < '0' || c > '9') {
      return std::nullopt;
    } else {
      parts[i / 3] = parts[i / 3] * 10 + (c - '0');
    }
  }
  if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return std::nullopt;
  return parts[0] * 3600.0 + parts[1] * 60.0 + parts[2];
}

// Splits the body on '&' and each pair at its first '='. A pair without '=' gets an empty value,
// empty pairs such as the middle of "a=1&&b=2" are skipped, and emplace keeps the first of
// duplicate keys. decode_url is called with '+' left as '+', not turned into a space.
std::map<std::string, std::string> parseForm(const std::string& body) {
  std::map<std::string, std::string> out;
  size_t pos = 0;
  // Running up to and including the end examines a final empty segment after a trailing '&', which
  // the empty check then skips.
  while (pos <= body.size()) {
    size_t amp = body.find('&', pos);
    if (amp == std::string::npos) amp = body.size();
    const std::string pair = body.substr(pos, amp - pos);
    const size_t eq = pair.find('=');
    if (!pair.empty()) {
      const std::string key = pair.substr(0, eq);
      const std::string value = eq == std::string::npos ? "" : pair.substr(eq + 1);
      out.emplace(httplib::detail::decode_url(key, false), httplib::detail::decode_url(value, false));
    }
    pos = amp + 1;
  }
  return out;
}

// One listening port for one service on one host. port 0 means "pick a free one" until binding
// stores the real port; http is null while the listener is stopped or refused; required is false
// only for the extra directory hosts, whose failure is a warning.
struct Server::Listener {
  Service service;
  std::string host;
  bool required = true;
  int port = 0;
  std::unique_ptr<httplib::Server> http;
  std::thread thread;
};

Server::Server(ServerOptions options)
    : options_(std::move(options)),
      data_(TransitData::load(options_.stopsFile, options_.scheduleFile)),
      simulator_(data_),
      faultDelay_(options_.faultDelay) {
  // Loading problems from the data files are kept as warnings rather than stopping the server.
  warnings_ = data_.warnings();
  // The clock starts at the configured time of day, or at the local wall-clock time when none is
  // given.
  setTimeOfDay(options_.timeOfDay.value_or(localTimeOfDay()), options_.freezeTime);
  if (!options_.logFile.empty()) {
    logFile_.open(options_.logFile, std::ios::app);
    // A log file that cannot be opened ends construction with an exception, so no server runs
    // without the log it was asked for.
    if (!logFile_) throw std::runtime_error("cannot open log file " + options_.logFile.string());
  }
}

Server::~Server() { stop(); }

// A second start while running returns true; stopping_ is cleared so fault delays wait again after
// a stop and restart.
bool Server::start(std::string* error) {
  std::lock_guard life(lifecycle_);
  if (started_) return true;
  ignoreSigpipeOnce();
  {
    std::lock_guard lock(mutex_);
    stopping_ = false;
  }
  if (options_.directoryHosts.empty()) {
    if (error) *error = "no directory host";
    return false;
  }
  auto add = [&](Service s, const std::string& host, int port, bool required) {
    auto l = std::make_unique<Listener>();
    l->service = s;
    l->host = host;
    l->port = port;
    l->required = required;
    listeners_.push_back(std::move(l));
    return listeners_.back().get();
  };
  // Swapping with an empty vector discards whatever listeners an earlier run left.
  std::vector<std::unique_ptr<Listener>> none;
  listeners_.swap(none);

  // The directory's hosts share one port: the first one picks it.
  Listener* first = add(Service::Directory, options_.directoryHosts[0], options_.directoryPort, true);
  // With directoryPort 0 the first host binds a free port, and that port is then reused for every
  // other directory host.
  bool ok = startListener(*first, error);
  directoryPort_ = first->port;
  // Extra directory hosts are tried only after the first succeeded; a host that fails to bind adds
  // a warning and the start carries on.
  for (size_t i = 1; ok && i < options_.directoryHosts.size(); ++i) {
    Listener* l = add(Service::Directory, options_.directoryHosts[i], directoryPort_, false);
    std::string why;
    if (!startListener(*l, &why)) warnings_.push_back("directory not reachable on " + l->host + ": " + why);
  }
  const std::pair<Service, int> services[] = {{Service::Query, options_.queryPort},
                                              {Service::RealTime, options_.realtimePort},
                                              {Service::Store, options_.storePort}};
  // Query, real-time and store listen on bindHost; the ports they actually get are kept for the
  // URLs that replies and the ports file advertise. The first failure stops the loop, with its
  // reason in `error`.
  for (const auto& [service, port] : services) {
    if (!ok) break;
    Listener* l = add(service, options_.bindHost, port, true);
    ok = startListener(*l, error);
    if (service == Service::Query) queryPort_ = l->port;
    if (service == Service::RealTime) realtimePort_ = l->port;
    if (service == Service::Store) storePort_ = l->port;
  }
  started_ = true;
  // Delayed replies are woken first so that joining the listeners does not wait out a fault delay.
  if (!ok) {
    // Leave nothing half-started behind.
    wakeDelayed();
    for (auto& l : listeners_) stopListener(*l);
    listeners_.clear();
    started_ = false;
  }
  return ok;
}

void Server::stop() {
  std::lock_guard life(lifecycle_);
  // Calls are serialised by lifecycle_; stopping a server that is not running does nothing.
  if (!started_) return;
  {
    // Persistent, so that a reply about to start its delay sees it too.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  // Waking before joining matters: a worker sitting in a fault delay would otherwise hold up the
  // join for the whole delay.
  wakeDelayed();
  for (auto& l : listeners_) stopListener(*l);
  listeners_.clear();
  started_ = false;
}

// A new httplib::Server is built on every call, which lets setRefused start a stopped listener
// again; workers per port come from threadsPerPort, with at least one.
bool Server::startListener(Listener& l, std::string* error) {
  auto http = std::make_unique<httplib::Server>();
  const int threads = options_.threadsPerPort > 0 ? options_.threadsPerPort : 1;
  http->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  http->set_keep_alive_timeout(1);  // bounds how long stop() waits for idle connections
  http->set_read_timeout(5, 0);
  http->set_payload_max_length(16 * 1024 * 1024);
  // Address reuse lets a refused service listen again at once; port sharing
  // (cpp-httplib's default) would let a second server start silently on a
  // port that is already served.
  http->set_socket_options([](socket_t sock) {
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  const Service service = l.service;
  // One handler for every GET and POST path; route and control decide what a path means, and
  // unknown paths get 404.
  auto handler = [this, service](const httplib::Request& req, httplib::Response& res) { handle(service, req, res); };
  http->Post(".*", handler);
  http->Get(".*", handler);

  // Because the bound port is stored back into l.port, a listener that was refused and is started
  // again comes back on the same port.
  int port = l.port;
  if (port == 0) {
    port = http->bind_to_any_port(l.host);
    if (port <= 0) {
      if (error) *error = "cannot bind a free port on " + l.host;
      return false;
    }
  } else if (!http->bind_to_port(l.host, port)) {
    if (error) *error = "cannot bind " + l.host + ":" + std::to_string(port);
    return false;
  }
  l.port = port;
  httplib::Server* raw = http.get();
  l.http = std::move(http);
  // The accept loop runs on its own thread; raw stays valid because l.http owns the server until
  // stopListener has stopped and joined it.
  l.thread = std::thread([raw] { raw->listen_after_bind(); });
  // stop() does nothing until the accept loop runs, so wait for it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // The wait gives up after five seconds, and the function still reports success.
  while (!raw->is_running() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

// Does nothing for a listener that is already stopped; the order stop, join, reset ensures the
// thread no longer uses the server when it is freed.
void Server::stopListener(Listener& l) {
  if (!l.http) return;
  l.http->stop();
  if (l.thread.joinable()) l.thread.join();
  l.http.reset();
}

// Refusing stops every listener of that service, including every directory host. Allowing again
// restarts only the stopped ones, and a failure counts only for required listeners. Delayed
// replies are woken first so that stopping does not wait out a fault delay.
bool Server::setRefused(Service service, bool refused, std::string* error) {
  std::lock_guard life(lifecycle_);
  if (!started_) {
    if (error) *error = "server not started";
    return false;
  }
  bool ok = true;
  if (refused) wakeDelayed();
  for (auto& l : listeners_) {
    if (l->service != service) continue;
    if (refused) {
      stopListener(*l);
    } else if (!l->http) {
      std::string why;
      if (!startListener(*l, &why) && l->required) {
        ok = false;
        if (error) *error = why;
      }
    }
  }
  return ok;
}

std::string Server::directoryUrl(size_t hostIndex) const {
  const auto& hosts = options_.directoryHosts;
  // An index past the list falls back to the first host; every directory host shares
  // directoryPort_.
  const std::string& h = hostIndex < hosts.size() ? hosts[hostIndex] : hosts.front();
  return "http://" + h + ":" + std::to_string(directoryPort_) + kDirectoryPath;
}
// URLs name advertisedHost, the address clients are told to use, which can differ from the
// bindHost the services listen on.
std::string Server::queryBase() const { return "http://" + options_.advertisedHost + ":" + std::to_string(queryPort_); }
std::string Server::queryUrl() const { return queryBase() + "/tolmschedule/PhoneQueryAction"; }
std::string Server::realtimeBase() const {
  return "http://" + options_.advertisedHost + ":" + std::to_string(realtimePort_);
}
std::string Server::storeBase() const { return "http://" + options_.advertisedHost + ":" + std::to_string(storePort_); }
std::string Server::storeLookupUrl(const std::string& appId) const {
  return storeBase() + kLookupPath + "?id=" + appId;
}

// ordered_json keeps keys in insertion order, so the file lists the host, the ports, the city and
// then the URLs; the output is indented by two and ends with a newline.
std::string Server::portsJson() const {
  Json j;
  j["host"] = options_.advertisedHost;
  j["directoryHosts"] = options_.directoryHosts;
  j["directory"] = directoryPort_;
  j["query"] = queryPort_;
  j["realtime"] = realtimePort_;
  j["store"] = storePort_;
  j["cityCode"] = options_.cityCode;
  j["cityName"] = options_.cityName;
  Json urls = Json::array();
  for (size_t i = 0; i < options_.directoryHosts.size(); ++i) urls.push_back(directoryUrl(i));
  j["directoryUrls"] = urls;
  j["queryUrl"] = queryUrl();
  j["queryBase"] = queryBase();
  j["realtimeBase"] = realtimeBase();
  j["storeBase"] = storeBase();
  return j.dump(2) + "\n";
}

// The temporary file sits next to the target with ".tmp" appended, so that the rename stays within
// one directory.
bool Server::writePortsFile(const std::filesystem::path& file, std::string* error) const {
  // Written aside and renamed, so a reader never sees half a file.
  const auto tmp = file.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << portsJson();
    if (!out) {
      if (error) *error = "cannot write " + tmp;
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, file, ec);
  if (ec) {
    if (error) *error = "cannot write " + file.string() + ": " + ec.message();
    return false;
  }
  return true;
}

void Server::setFault(const std::string& path, Fault f) {
  std::lock_guard lock(mutex_);
  // Setting None removes the entry, so faults_ holds only paths whose replies are changed.
  if (f == Fault::None) {
    faults_.erase(path);
  } else {
    faults_[path] = f;
  }
}

// Lookup is by exact path, without the query string.
Fault Server::fault(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto it = faults_.find(path);
  return it == faults_.end() ? Fault::None : it->second;
}

void Server::clearFaults() {
  std::lock_guard lock(mutex_);
  faults_.clear();
}

void Server::setFaultDelay(std::chrono::duration<double> delay) {
  std::lock_guard lock(mutex_);
  faultDelay_ = delay;
}

// Recording the steady-clock moment lets timeOfDay add the time run since then when the clock is
// not frozen.
void Server::setTimeOfDay(double seconds, bool frozen) {
  std::lock_guard lock(mutex_);
  timeBase_ = seconds;
  timeFrozen_ = frozen;
  timeSetAt_ = std::chrono::steady_clock::now();
}

void Server::advanceTimeOfDay(double seconds) {
  std::lock_guard lock(mutex_);
  // Wraps around the day: with a base of kDay − 400, advancing 1000 seconds gives 600. A running
  // clock keeps running from the new base.
  const double t = std::fmod(timeBase_ + seconds, static_cast<double>(BusSimulator::kDay));
  timeBase_ = t < 0 ? t + BusSimulator::kDay : t;
}

double Server::timeOfDay() const {
  std::lock_guard lock(mutex_);
  if (timeFrozen_) return timeBase_;
  // The steady clock keeps the simulated time unaffected by changes to the wall clock.
  const double run = std::chrono::duration<double>(std::chrono::steady_clock::now() - timeSetAt_).count();
  const double t = std::fmod(timeBase_ + run, static_cast<double>(BusSimulator::kDay));
  return t < 0 ? t + BusSimulator::kDay : t;
}

std::vector<RequestRecord> Server::requests() const {
  std::lock_guard lock(mutex_);
  // Returns a copy taken under the lock, so the caller's snapshot does not change as new requests
  // arrive.
  return {records_.begin(), records_.end()};
}

void Server::clearRequests() {
  std::lock_guard lock(mutex_);
  records_.clear();
}

void Server::record(RequestRecord r) {
  // The line is built before locking; writing under the lock keeps lines from different workers
  // whole, and the log keeps at most kMaxRecords entries, dropping the oldest first.
  const std::string text = r.line();
  std::lock_guard lock(mutex_);
  if (options_.logToStdout) std::cout << text << std::endl;
  if (logFile_.is_open()) logFile_ << text << std::endl;
  records_.push_back(std::move(r));
  if (records_.size() > kMaxRecords) records_.pop_front();
}

void Server::waitFaultDelay() {
  std::unique_lock lock(mutex_);
  // The epoch is read under the same lock the wait releases, so any wakeDelayed after this point
  // ends this wait. The predicate also ends it on stopping_ and absorbs spurious wakeups;
  // otherwise it lasts the fault delay read at this moment.
  const uint64_t epoch = wakeEpoch_;
  delayWake_.wait_for(lock, faultDelay_, [&] { return wakeEpoch_ != epoch || stopping_; });
}

void Server::wakeDelayed() {
  {
    std::lock_guard lock(mutex_);
    // Raising the epoch ends only the waits already running; a wait that starts later lasts its
    // full delay unless stopping_ is set.
    ++wakeEpoch_;
  }
  delayWake_.notify_all();
}

// --- replies -------------------------------------------------------------

std::string Server::directoryReply(bool withHomeCity) const {
  // A single city. Without the home city it is named "Elsewhere" with cityCode + 1, so a client
  // looking for its own code finds none. Ports go out as strings and the centre as six-decimal
  // text.
  Json city;
  city["CityName"] = withHomeCity ? options_.cityName : "Elsewhere";
  city["CityCode"] = std::to_string(withHomeCity ? options_.cityCode : options_.cityCode + 1);
  city["IP"] = options_.advertisedHost;
  city["Socket_Port"] = std::to_string(realtimePort_);
  city["BS_Port"] = std::to_string(queryPort_);
  city["Center_X"] = fixed6(data_.centreLon());
  city["Center_Y"] = fixed6(data_.centreLat());
  return Json::array({city}).dump();
}

std::string Server::versionReply() const { return Json{{"versionNumber", options_.dataVersion}}.dump(); }

std::string Server::menuReply() const {
  // Icons, adverts and pages all get absolute URLs on the query service, where route serves the
  // images and menuPage serves the pages.
  const std::string base = queryBase();
  auto image = [&](const char* name) { return base + kImagesPrefix + name; };
  auto page = [&](const char* name) { return base + "/pages/" + name + ".html"; };
  Json menu = Json::array();
  menu.push_back(
      {{"title", "公交资讯"}, {"icon", image(Images::kNewsIcon)}, {"iconType", "1"}, {"webURL", page("news")}});
  menu.push_back(
      {{"title", "出行帮助"}, {"icon", image(Images::kHelpIcon)}, {"iconType", "1"}, {"webURL", page("help")}});
  // The third entry gives a plain icon name with iconType "0", unlike the two served icons with
  // "1".
  menu.push_back({{"title", "声明"}, {"icon", "ic_bookmark.png"}, {"iconType", "0"}, {"webURL", page("notice")}});
  Json adverts = Json::array();
  adverts.push_back(
      {{"page", "initPage"},
       {"showType", "0"},
       {"delay", "3"},
       {"display", Json::array({{{"content", image(Images::kInitAdvert)}, {"webURL", page("welcome")}}})}});
  adverts.push_back({{"page", "mainPage"},
                     {"showType", "0"},
                     {"delay", "5"},
                     {"display", Json::array({{{"content", image(Images::kMainAdvert1)}, {"webURL", page("live")}},
                                              {{"content", image(Images::kMainAdvert2)}, {"webURL", page("plan")}}})}});
  Json j;
  j["Interface"] = menu;
  j["adVersion"] = options_.adVersion;
  j["advertisement"] = adverts;
  return j.dump();
}

std::string Server::busesReply(const std::string& body) const {
  // This reply reads "lineCode" where depart and arrival read "xl"; if either number is missing or
  // not an integer the reply is "[]". Positions are for the current simulated time.
  const auto form = parseForm(body);
  const auto xl = formInteger(form, "lineCode");
  const auto sxx = formInteger(form, "sxx");
  Json out = Json::array();
  if (!xl || !sxx) return out.dump();
  for (const auto& p : simulator_.positions(*xl, *sxx, timeOfDay())) {
    out.push_back({{"passStation", p.passStation},
                   {"busCode", p.busCode},
                   {"lat", fixed6(p.lat)},
                   {"lon", fixed6(p.lon)},
                   {"sxx", *sxx},
                   {"lineCode", *xl}});
  }
  return out.dump();
}

std::optional<std::string> Server::departReply(const std::string& body) const {
  const auto form = parseForm(body);
  const auto xl = formInteger(form, "xl");
  const auto sxx = formInteger(form, "sxx");
  // No value when a number is missing; route then sends an empty body.
  if (!xl || !sxx) return std::nullopt;
  return simulator_.departText(*xl, *sxx);
}

std::string Server::arrivalReply(const std::string& body) const {
  const auto form = parseForm(body);
  const auto xl = formInteger(form, "xl");
  const auto sxx = formInteger(form, "sxx");
  const auto zd = formInteger(form, "zd");
  // Missing or non-integer xl, sxx or zd gives a fixed text instead of a lookup.
  if (!xl || !sxx || !zd) return "暂无本站到站信息";
  return simulator_.arrivalText(*xl, *sxx, *zd, timeOfDay());
}

std::string Server::lookupReply(const std::string& appId) const {
  Json results = Json::array();
  // An empty id gives resultCount 0. Otherwise there is one result whose default link, for example
  // "/app/id123" for id 123, is served by route's "/app/" page.
  if (!appId.empty()) {
    const std::string url = options_.trackViewUrl.empty() ? storeBase() + "/app/id" + appId : options_.trackViewUrl;
    results.push_back({{"version", options_.appVersion}, {"trackViewUrl", url}});
  }
  Json j;
  j["resultCount"] = results.size();
  j["results"] = results;
  return j.dump();
}

std::optional<Server::Reply> Server::route(Service service, const std::string& method, const std::string& path,
                                           const httplib::Request& req, bool noHomeCity) const {
  // Only exact method and path pairs match; any other request gives no value, which handle turns
  // into 404.
  const bool post = method == "POST";
  const bool get = method == "GET";
  switch (service) {
    case Service::Directory:
      if (post && path == kDirectoryPath) return Reply{200, directoryReply(!noHomeCity), kJson};
      break;
    case Service::Query:
      if (post && path == kVersionPath) return Reply{200, versionReply(), kJson};
      // The stop table is not copied here: the reply points at the one copy held by data_, and
      // handle streams from it.
      if (post && path == kStopsPath) return Reply{200, {}, kJson, &data_.stopTableReply()};
      if (post && path == kMenuPath) return Reply{200, menuReply(), kJson};
      // The part of the path after the images prefix is the picture name; an unknown name falls
      // through to the page lookup and then to 404.
      if (get && path.rfind(kImagesPrefix, 0) == 0) {
        const std::string name = path.substr(std::string(kImagesPrefix).size());
        if (const std::string* bytes = images_.find(name)) return Reply{200, *bytes, Images::contentType(name)};
      }
      if (get) {
        if (auto page = menuPage(path)) return Reply{200, *page, "text/html;charset=UTF-8"};
      }
      break;
    case Service::RealTime:
      if (post && path == kBusesPath) return Reply{200, busesReply(req.body), kJson};
      if (post && path == kDepartPath) return Reply{200, departReply(req.body).value_or(""), kText};
      if (post && path == kArrivalPath) return Reply{200, arrivalReply(req.body), kText};
      break;
    case Service::Store:
      if (post && path == kLookupPath) return Reply{200, lookupReply(req.get_param_value("id")), kJson};
      if (get && path.rfind("/app/", 0) == 0) return Reply{200, htmlPage("Bus Rider"), "text/html;charset=UTF-8"};
      break;
  }
  return std::nullopt;
}

Server::Reply Server::control(Service self, const std::string& path, const std::string& body) {
  const auto form = parseForm(body);
  auto value = [&](const char* key) {
    auto it = form.find(key);
    return it == form.end() ? std::string() : it->second;
  };
  // Text after "/_control/" selects the action; the form fields are URL-decoded by parseForm.
  const std::string what = path.substr(std::string(kControlPrefix).size());
  if (what == "fault") {
    const auto f = parseFault(value("mode"));
    // mode must be one of the fault names, and "none" removes the fault for that path.
    if (!f || value("path").empty()) return {400, "path=<path>&mode=<fault> expected\n", kText};
    setFault(value("path"), *f);
    return {200, "ok\n", kText};
  }
  if (what == "delay") {
    const auto ms = strictInteger(value("ms"));
    if (!ms || *ms < 0 || *ms > ServerOptions::kMaxFaultDelayMs)
      return {400, "ms=<milliseconds> from 0 to " + std::to_string(ServerOptions::kMaxFaultDelayMs) + " expected\n",
              kText};
    setFaultDelay(std::chrono::milliseconds(*ms));
    return {200, "ok\n", kText};
  }
  // When advance_ms is present it wins over time=, and negative or non-integer values are refused.
  if (what == "time" && form.count("advance_ms")) {
    const auto ms = strictInteger(value("advance_ms"));
    if (!ms || *ms < 0) return {400, "advance_ms=<milliseconds> expected\n", kText};
    advanceTimeOfDay(static_cast<double>(*ms) / 1000.0);
    return {200, "ok\n", kText};
  }
  if (what == "time") {
    const auto t = parseTimeOfDay(value("time"));
    if (!t) return {400, "time=HH:MM[:SS] or advance_ms=N expected\n", kText};
    // freeze=1 stops the clock at the given time; any other value lets it run from there.
    setTimeOfDay(*t, value("freeze") == "1");
    return {200, "ok\n", kText};
  }
  if (what == "refuse") {
    const std::string s = value("service");
    std::optional<Service> service;
    for (Service c : {Service::Directory, Service::Query, Service::RealTime, Service::Store})
      if (s == serviceName(c)) service = c;
    if (!service) return {400, "service=directory|query|realtime|store expected\n", kText};
    // Stopping a listener joins its workers, this one included: a service
    // cannot be switched from its own port.
    if (*service == self) return {400, "switch a service from another service's port\n", kText};
    std::string why;
    // A missing "on" counts as refusing; only on=0 starts the service again. Failures from a
    // required listener give 500.
    if (!setRefused(*service, value("on") != "0", &why)) return {500, why + "\n", kText};
    return {200, "ok\n", kText};
  }
  if (what == "reset") {
    // Only the path faults are cleared; the fault delay, the clock and the request log stay as
    // they are.
    clearFaults();
    return {200, "ok\n", kText};
  }
  return {404, "unknown control\n", kText};
}

void Server::handle(Service service, const httplib::Request& req, httplib::Response& res) {
  // Every request is logged before anything else, including control calls and those that end in
  // 404.
  RequestRecord r;
  r.service = service;
  r.method = req.method;
  r.path = req.path;
  const auto q = req.target.find('?');
  if (q != std::string::npos) r.query = req.target.substr(q + 1);
  r.body = req.body;
  record(r);

  // Control works only by POST, on any service's port; a GET to a control path goes to route and
  // ends in 404.
  if (req.path.rfind(kControlPrefix, 0) == 0 && req.method == "POST") {
    Reply c = control(service, req.path, req.body);
    res.status = c.status;
    res.set_content(c.body, c.contentType.c_str());
    return;
  }

  // Faults are keyed by path alone, so a fault applies on whichever service serves that path.
  const Fault f = fault(req.path);
  auto reply = route(service, req.method, req.path, req, f == Fault::NoHomeCity);
  if (!reply) {
    res.status = 404;
    return;
  }
  // Kept bodies are copied only for faults that cut or change the bytes; None and Delay keep
  // streaming the shared copy.
  if (reply->kept && f != Fault::None && f != Fault::Delay) reply->body = *reply->kept;  // faults change a copy
  // Delay holds the worker thread before sending the normal reply. NoHomeCity reaches the default
  // branch, where applyFault returns the body unchanged because route already built the other
  // directory.
  switch (f) {
    case Fault::Delay: waitFaultDelay(); break;
    case Fault::BrokenTransfer: {
      // Announce more than is sent, then give up mid-body.
      const std::string partial = reply->body.substr(0, reply->body.size() / 2);
      // The length announced is half the body plus 100. For a 1000-byte body, 600 bytes are
      // announced and 500 sent; returning false from the provider then ends the transfer. The
      // lambda holds its own copy of the half.
      res.set_content_provider(partial.size() + 100, reply->contentType.c_str(),
                               [partial](size_t offset, size_t, httplib::DataSink& sink) {
                                 if (offset == 0 && !partial.empty()) sink.write(partial.data(), partial.size());
                                 return false;
                               });
      return;
    }
    default: reply->body = applyFault(f, reply->body); break;
  }
  res.status = reply->status;
  if (reply->kept && (f == Fault::None || f == Fault::Delay)) {
    // Ten megabytes of a large city's stop table, sent to every client from
    // the one copy the server holds: repeated downloads cost no memory.
    const std::string* body = reply->kept;
    res.set_content_provider(body->size(), reply->contentType.c_str(),
                             [body](size_t offset, size_t length, httplib::DataSink& sink) {
                               constexpr size_t kChunk = 256 * 1024;
                               // At most 256 KiB per call; httplib calls again with the next
                               // offset until the announced size is sent. The pointer stays valid
                               // as long as data_.
                               return sink.write(body->data() + offset, std::min(length, kChunk));
                             });
    return;
  }
  res.set_content(reply->body, reply->contentType.c_str());
}

}  // namespace busdata
