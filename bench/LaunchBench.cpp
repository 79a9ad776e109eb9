// The start of the busrider program as a whole process, on the large city
// (about 86,500 stop rows, 38,000 distinct stop names; bench/BenchCity.h),
// stored in the app home as a rider's earlier session left it and served by
// the local bus-data server over loopback: from the spawn of the program to
// its "first frame" line, the home screen presented in its window (SDL's
// display-less video driver). The yardstick in the same run is the spawn of
// the same program that only prints its help (the loading of the program and
// its libraries).
//
//   build/bench/bench_launch
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "BenchCity.h"
#include "data/CityManager.h"
#include "platform/core/Console.h"
#include "platform/core/UserDefaults.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Runs the busrider program with `args` and the environment of the city,
// and gives the time until its standard error shows `marker` (or until it
// ends, with an empty marker); negative when it failed.
double timeProgram(BenchCity& city, const std::vector<std::string>& args, const std::string& marker) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.push_back("BUSRIDER_HOME=" + city.home().string());
  env.push_back(std::string(data::CityManager::kDirectoryUrl1Key) + "=" + city.server().directoryUrl());
  env.push_back(std::string(data::CityManager::kDirectoryUrl2Key) + "=" + city.server().directoryUrl());
  env.push_back("BUSRIDER_STORE_HOST=127.0.0.1:" + std::to_string(city.server().storePort()));
  env.push_back("BUSRIDER_AUDIO=off");
  env.push_back("SDL_VIDEODRIVER=dummy");
  std::vector<std::string> argText{BUSRIDER_PROGRAM};
  argText.insert(argText.end(), args.begin(), args.end());
  std::vector<char*> argv, envp;
  for (auto& a : argText) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  int err[2];
  if (pipe(err) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, err[0]);
  const auto start = Clock::now();
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(err[1]);
  double ms = -1;
  std::string text;
  char buf[512];
  for (ssize_t n; rc == 0 && (n = read(err[0], buf, sizeof buf)) > 0;) {
    text.append(buf, static_cast<size_t>(n));
    if (!marker.empty() && ms < 0 && text.find(marker) != std::string::npos) ms = msSince(start);
  }
  close(err[0]);
  int status = 0;
  if (rc != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  if (marker.empty()) ms = msSince(start);
  return ms;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_ProcessStartToFirstHomeFrame(benchmark::State& state) {
  auto& city = BenchCity::get(static_cast<int>(state.range(0)));
  if (!city.use()) {
    state.SkipWithError("the city did not load");
    return;
  }
  // The city chosen in an earlier session: the start goes to the home screen.
  platform::UserDefaults::standard().setInteger("city", data::DBHelper::kDefaultHomeCityCode);
  platform::UserDefaults::standard().synchronize();
  data::CityManager::resetInstance();  // the program opens the store alone
  std::vector<double> starts, loads;
  for (auto _ : state) {
    const double ms = timeProgram(city, {"--exit-after-first-frame"}, "busrider: first frame");
    const double load = timeProgram(city, {"--help"}, "");
    if (ms < 0 || load < 0) {
      state.SkipWithError("the program did not show its first frame");
      return;
    }
    starts.push_back(ms);
    loads.push_back(load);
    state.SetIterationTime(ms / 1e3);
  }
  state.counters["median_ms"] = median(starts);
  state.counters["worst_ms"] = *std::max_element(starts.begin(), starts.end());
  state.counters["program_load_ms"] = median(loads);
  state.counters["x_program_load"] = median(starts) / median(loads);
}
BENCHMARK(BM_ProcessStartToFirstHomeFrame)
    ->Arg(BenchCity::kLargeCity)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  BenchCity::findSharedData();
  platform::ConsoleCapture quiet;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
