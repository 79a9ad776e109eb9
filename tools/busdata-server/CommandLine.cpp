/*
 * Turns the server's argument list into a CommandLine. It starts from defaults: standard-output
 * logging on, and the city code from the BUSRIDER_HOME_CITY_CODE setting, falling back to the
 * ServerOptions default. An ArgReader then walks the flags, offering each in turn to four readers
 * grouped by kind. The first reader that knows a flag consumes its value. An unknown flag or a bad
 * value stops parsing, and the reason is left in the caller's error string. Once all flags are
 * read, the stop and schedule files are resolved: an explicit file wins over the data folder,
 * whatever the flag order.
 */
#include "CommandLine.h"

#include <charconv>

#include "platform/core/Config.h"

namespace busdata {
namespace {

// Names joined to the data folder when no --stops or --schedule flag is given.
constexpr const char* kStopsName = "staten-island-stops.json";
constexpr const char* kScheduleName = "staten-island-schedule.json";

// The whole string must parse: empty, "+5", " 5", "12a" and values past int64_t range all give
// nullopt. A leading minus is accepted.
std::optional<int64_t> integer(const std::string& s) {
  int64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// Empty pieces are dropped. For example, "a,,b," gives {"a", "b"}, and "," gives an empty list,
// which --directory-hosts rejects.
std::vector<std::string> splitComma(const std::string& s) {
  std::vector<std::string> out;
  size_t pos = 0;
  // Using <= lets the last piece, which has no comma after it, be cut at s.size().
  while (pos <= s.size()) {
    size_t c = s.find(',', pos);
    if (c == std::string::npos) c = s.size();
    if (c > pos) out.push_back(s.substr(pos, c - pos));
    pos = c + 1;
  }
  return out;
}

}  // namespace

std::string CommandLine::usage() {
  return R"(usage: busdata-server [options]
Stands in for the city directory, a city's query and real-time services and the
app-store lookup on local ports, fed from a stop table and a timetable.

  --data-dir DIR           folder with staten-island-stops.json and
                           staten-island-schedule.json (default: the
                           repository's data/staten-island, or
                           $BUSRIDER_DATA_DIR)
  --stops FILE             stop-table reply file (overrides --data-dir)
  --schedule FILE          timetable file (overrides --data-dir)
  --directory-port N       city directory port (default 9999)
  --directory-hosts A,B    hosts the directory answers on (default 127.0.0.1,127.0.0.2)
  --query-port N           query service port (default 7080)
  --realtime-port N        real-time service port (default 7081)
  --store-port N           app-store lookup port (default 7082)
                           a port of 0 picks a free port
  --bind IP                address of the other services (default 127.0.0.1)
  --host IP                the city's "IP" in the directory (default 127.0.0.1)
  --city-code N            the city's code (default $BUSRIDER_HOME_CITY_CODE or 36085)
  --city-name NAME         the city's name (default Staten Island)
  --time HH:MM[:SS]        simulated time of day at start (default: local time)
  --freeze                 keep the time of day still
  --data-version N         stop-table version reported (default 1)
  --ad-version N           advert version reported (default 1)
  --app-version V          version the store lookup reports (default 1.0.0)
  --track-view-url URL     store page the lookup reports
  --fault PATH=MODE        fault for one path; modes: none delay empty truncated
                           malformed utf8 shape nohome broken (repeatable)
  --fault-delay-ms N       how long "delay" holds a reply (default 12000)
  --ports-file FILE        write the ports in use as JSON
  --log FILE               append one line per request to FILE
  --quiet                  no request lines on standard output
  --help                   this text

Control while running (POST, form body, any port but the one being switched):
  /_control/fault   path=/sendData&mode=delay
  /_control/delay   ms=2000
  /_control/time    time=08:30&freeze=1
  /_control/time    advance_ms=5000      (moves the time of day on)
  /_control/refuse  service=query&on=1   (on=0 listens again)
  /_control/reset   clears every fault
)";
}

namespace {

// The arguments read one after another: the flag at hand, and its value (the
// next argument) read as a port, a text, a path or an integer. A bad or
// missing value says why in `error`.
class ArgReader {
 public:
  ArgReader(const std::vector<std::string>& args, std::string& error) : args_(args), error_(error) {}

  // Parsing is done once the flag position passes the last argument.
  bool atEnd() const { return flagAt_ >= args_.size(); }
  const std::string& flag() const { return args_[flagAt_]; }
  // Moves to the argument after the last one read, skipping the value a reader consumed. A flag
  // without a value moves on by one.
  void next() { flagAt_ = ++i_; }

  // Takes the next argument as it is, even one starting with "--". A flag that is the last
  // argument sets "needs a value" and fails.
  std::optional<std::string> value() {
    if (i_ + 1 >= args_.size()) {
      error_ = flag() + " needs a value";
      return std::nullopt;
    }
    return args_[++i_];
  }
  bool port(int& out) {
    auto v = value();
    if (!v) return false;
    auto n = integer(*v);
    // Zero is accepted. The usage says a port of 0 picks a free port.
    if (!n || *n < 0 || *n > 65535) {
      error_ = flag() + ": not a port: " + *v;
      return false;
    }
    out = static_cast<int>(*n);
    return true;
  }
  bool text(std::string& out) {
    auto v = value();
    if (!v) return false;
    out = *v;
    return true;
  }
  bool path(std::filesystem::path& out) {
    auto v = value();
    if (!v) return false;
    out = *v;
    return true;
  }
  // Checks that the value is an integer but keeps it as text. Callers that need the number parse
  // it again with integer.
  bool number(std::string& out) {
    auto v = value();
    if (!v) return false;
    if (!integer(*v)) {
      error_ = flag() + ": not an integer: " + *v;
      return false;
    }
    out = *v;
    return true;
  }
  // Gives the readers access to the caller's error string, so they can set their own messages.
  std::string& error() { return error_; }

 private:
  const std::vector<std::string>& args_;
  std::string& error_;
  size_t flagAt_ = 0;  // the flag at hand
  size_t i_ = 0;       // the last argument read (the flag or its value)
};

// The data files as the flags name them, resolved once all are read.
struct DataFiles {
  std::filesystem::path dir, stops, schedule;
};

// Each reader below takes the flags of one kind: absent when the flag is not
// of its kind, else whether its value was good.

// Where the services listen and what the directory says of them.
std::optional<bool> readServiceFlag(ArgReader& in, ServerOptions& o) {
  const std::string& flag = in.flag();
  if (flag == "--directory-port") return in.port(o.directoryPort);
  if (flag == "--query-port") return in.port(o.queryPort);
  if (flag == "--realtime-port") return in.port(o.realtimePort);
  if (flag == "--store-port") return in.port(o.storePort);
  if (flag == "--directory-hosts") {
    std::string v;
    bool ok = in.text(v);
    if (ok) o.directoryHosts = splitComma(v);
    // A value made only of commas leaves no host, which is an error.
    if (ok && o.directoryHosts.empty()) {
      in.error() = "--directory-hosts: no host";
      ok = false;
    }
    return ok;
  }
  if (flag == "--bind") return in.text(o.bindHost);
  if (flag == "--host") return in.text(o.advertisedHost);
  return std::nullopt;
}

// What the replies say: the city, the time of day, the versions.
std::optional<bool> readReplyFlag(ArgReader& in, ServerOptions& o) {
  const std::string& flag = in.flag();
  if (flag == "--city-code") {
    std::string v;
    const bool ok = in.number(v);
    // Dereferencing is sound here because number has already checked the value with integer.
    if (ok) o.cityCode = *integer(v);
    return ok;
  }
  if (flag == "--city-name") return in.text(o.cityName);
  if (flag == "--time") {
    std::string v;
    bool ok = in.text(v);
    if (ok) {
      o.timeOfDay = parseTimeOfDay(v);
      if (!o.timeOfDay) {
        in.error() = "--time: expected HH:MM or HH:MM:SS, got " + v;
        ok = false;
      }
    }
    return ok;
  }
  // Takes no value, so nothing is consumed after the flag.
  if (flag == "--freeze") {
    o.freezeTime = true;
    return true;
  }
  if (flag == "--data-version") return in.number(o.dataVersion);
  if (flag == "--ad-version") return in.number(o.adVersion);
  if (flag == "--app-version") return in.text(o.appVersion);
  if (flag == "--track-view-url") return in.text(o.trackViewUrl);
  return std::nullopt;
}

// The faults injected from the start.
std::optional<bool> readFaultFlag(ArgReader& in, CommandLine& cl) {
  const std::string& flag = in.flag();
  if (flag == "--fault") {
    std::string v;
    bool ok = in.text(v);
    if (ok) {
      // Splits at the last '=', so a path containing '=' keeps it. For example, "/a=b=delay" gives
      // path "/a=b" and mode "delay". eq == 0 means the path is empty.
      const auto eq = v.rfind('=');
      const auto f = eq == std::string::npos ? std::nullopt : parseFault(v.substr(eq + 1));
      if (!f || eq == 0) {
        in.error() = "--fault: expected PATH=MODE, got " + v;
        ok = false;
      } else {
        // Repeatable: each --fault adds one path and mode pair, in flag order.
        cl.faults.emplace_back(v.substr(0, eq), *f);
      }
    }
    return ok;
  }
  if (flag == "--fault-delay-ms") {
    std::string v;
    bool ok = in.number(v);
    if (ok) {
      const int64_t ms = *integer(v);
      // Limits the delay to 0 through kMaxFaultDelayMs milliseconds.
      if (ms < 0 || ms > ServerOptions::kMaxFaultDelayMs) {
        in.error() = "--fault-delay-ms: not from 0 to " + std::to_string(ServerOptions::kMaxFaultDelayMs) + ": " + v;
        ok = false;
      }
      cl.options.faultDelay = std::chrono::milliseconds(ms);
    }
    return ok;
  }
  return std::nullopt;
}

// The files read and written, and the help.
std::optional<bool> readFileFlag(ArgReader& in, CommandLine& cl, DataFiles& files) {
  const std::string& flag = in.flag();
  // Help only sets a mark. Parsing goes on, so a later bad flag still fails.
  if (flag == "--help" || flag == "-h") {
    cl.help = true;
    return true;
  }
  if (flag == "--data-dir") return in.path(files.dir);
  if (flag == "--stops") return in.path(files.stops);
  if (flag == "--schedule") return in.path(files.schedule);
  if (flag == "--ports-file") return in.path(cl.portsFile);
  if (flag == "--log") return in.path(cl.options.logFile);
  if (flag == "--quiet") {
    cl.options.logToStdout = false;
    return true;
  }
  return std::nullopt;
}

}  // namespace

std::optional<CommandLine> CommandLine::parse(const std::vector<std::string>& args,
                                              const std::filesystem::path& defaultDataDir, std::string& error) {
  // The defaults, then every flag in turn, then the data files they name.
  CommandLine cl;
  ServerOptions& o = cl.options;
  o.logToStdout = true;
  // The setting's name matches the one the usage text gives for the default city code. The current
  // default is passed as the fallback.
  o.cityCode = platform::Config::instance().getInteger("BUSRIDER_HOME_CITY_CODE", o.cityCode);
  DataFiles files{defaultDataDir, {}, {}};

  for (ArgReader in(args, error); !in.atEnd(); in.next()) {
    // Each reader returns nullopt for a flag that is not of its kind, so the chain stops at the
    // first reader that recognizes the flag.
    auto ok = readFileFlag(in, cl, files);
    if (!ok) ok = readServiceFlag(in, o);
    if (!ok) ok = readReplyFlag(in, o);
    if (!ok) ok = readFaultFlag(in, cl);
    if (!ok) {
      error = "unknown option: " + in.flag();
      ok = false;
    }
    // A recognized flag with a bad value fails here, with the reader's message already in `error`.
    if (!*ok) return std::nullopt;
  }
  // For example, --data-dir /d alone gives /d/staten-island-stops.json, while --stops f gives f
  // even if --data-dir comes after it.
  o.stopsFile = files.stops.empty() ? files.dir / kStopsName : files.stops;
  o.scheduleFile = files.schedule.empty() ? files.dir / kScheduleName : files.schedule;
  return cl;
}

}  // namespace busdata
