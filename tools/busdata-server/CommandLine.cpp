#include "CommandLine.h"

#include <charconv>

#include "platform/core/Config.h"

namespace busdata {
namespace {

constexpr const char* kStopsName = "staten-island-stops.json";
constexpr const char* kScheduleName = "staten-island-schedule.json";

std::optional<int64_t> integer(const std::string& s) {
  int64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

std::vector<std::string> splitComma(const std::string& s) {
  std::vector<std::string> out;
  size_t pos = 0;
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

std::optional<CommandLine> CommandLine::parse(const std::vector<std::string>& args,
                                              const std::filesystem::path& defaultDataDir, std::string& error) {
  CommandLine cl;
  ServerOptions& o = cl.options;
  o.logToStdout = true;
  o.cityCode = platform::Config::instance().getInteger("BUSRIDER_HOME_CITY_CODE", o.cityCode);
  std::filesystem::path dataDir = defaultDataDir;
  std::filesystem::path stops, schedule;

  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) {
        error = flag + " needs a value";
        return std::nullopt;
      }
      return args[++i];
    };
    auto port = [&](int& out) {
      auto v = value();
      if (!v) return false;
      auto n = integer(*v);
      if (!n || *n < 0 || *n > 65535) {
        error = flag + ": not a port: " + *v;
        return false;
      }
      out = static_cast<int>(*n);
      return true;
    };
    auto text = [&](std::string& out) {
      auto v = value();
      if (!v) return false;
      out = *v;
      return true;
    };
    auto path = [&](std::filesystem::path& out) {
      auto v = value();
      if (!v) return false;
      out = *v;
      return true;
    };
    auto number = [&](std::string& out) {
      auto v = value();
      if (!v) return false;
      if (!integer(*v)) {
        error = flag + ": not an integer: " + *v;
        return false;
      }
      out = *v;
      return true;
    };

    bool ok = true;
    if (flag == "--help" || flag == "-h") {
      cl.help = true;
    } else if (flag == "--data-dir") {
      ok = path(dataDir);
    } else if (flag == "--stops") {
      ok = path(stops);
    } else if (flag == "--schedule") {
      ok = path(schedule);
    } else if (flag == "--directory-port") {
      ok = port(o.directoryPort);
    } else if (flag == "--query-port") {
      ok = port(o.queryPort);
    } else if (flag == "--realtime-port") {
      ok = port(o.realtimePort);
    } else if (flag == "--store-port") {
      ok = port(o.storePort);
    } else if (flag == "--directory-hosts") {
      std::string v;
      ok = text(v);
      if (ok) o.directoryHosts = splitComma(v);
      if (ok && o.directoryHosts.empty()) {
        error = "--directory-hosts: no host";
        ok = false;
      }
    } else if (flag == "--bind") {
      ok = text(o.bindHost);
    } else if (flag == "--host") {
      ok = text(o.advertisedHost);
    } else if (flag == "--city-code") {
      std::string v;
      ok = number(v);
      if (ok) o.cityCode = *integer(v);
    } else if (flag == "--city-name") {
      ok = text(o.cityName);
    } else if (flag == "--time") {
      std::string v;
      ok = text(v);
      if (ok) {
        o.timeOfDay = parseTimeOfDay(v);
        if (!o.timeOfDay) {
          error = "--time: expected HH:MM or HH:MM:SS, got " + v;
          ok = false;
        }
      }
    } else if (flag == "--freeze") {
      o.freezeTime = true;
    } else if (flag == "--data-version") {
      ok = number(o.dataVersion);
    } else if (flag == "--ad-version") {
      ok = number(o.adVersion);
    } else if (flag == "--app-version") {
      ok = text(o.appVersion);
    } else if (flag == "--track-view-url") {
      ok = text(o.trackViewUrl);
    } else if (flag == "--fault") {
      std::string v;
      ok = text(v);
      if (ok) {
        const auto eq = v.rfind('=');
        const auto f = eq == std::string::npos ? std::nullopt : parseFault(v.substr(eq + 1));
        if (!f || eq == 0) {
          error = "--fault: expected PATH=MODE, got " + v;
          ok = false;
        } else {
          cl.faults.emplace_back(v.substr(0, eq), *f);
        }
      }
    } else if (flag == "--fault-delay-ms") {
      std::string v;
      ok = number(v);
      if (ok) {
        const int64_t ms = *integer(v);
        if (ms < 0 || ms > ServerOptions::kMaxFaultDelayMs) {
          error = "--fault-delay-ms: not from 0 to " + std::to_string(ServerOptions::kMaxFaultDelayMs) + ": " + v;
          ok = false;
        }
        o.faultDelay = std::chrono::milliseconds(ms);
      }
    } else if (flag == "--ports-file") {
      ok = path(cl.portsFile);
    } else if (flag == "--log") {
      ok = path(o.logFile);
    } else if (flag == "--quiet") {
      o.logToStdout = false;
    } else {
      error = "unknown option: " + flag;
      ok = false;
    }
    if (!ok) return std::nullopt;
  }
  o.stopsFile = stops.empty() ? dataDir / kStopsName : stops;
  o.scheduleFile = schedule.empty() ? dataDir / kScheduleName : schedule;
  return cl;
}

}  // namespace busdata
