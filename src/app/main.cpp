// busrider: the bus-rider app as a program a person runs, in a window of the
// phone's screen or, without a display, from a script of rider actions.
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/FontCheck.h"
#include "app/ScreenDriver.h"
#include "app/ScriptRunner.h"
#include "app/SdlAudioOutput.h"
#include "app/SdlFrontEnd.h"
#include "app/ServerClock.h"
#include "app/SignalWatcher.h"
#include "app/TimeDriver.h"
#include "platform/core/AppFolders.h"
#include "platform/core/Config.h"
#include "platform/core/Console.h"
#include "platform/core/HomeLock.h"
#include "platform/core/RunLoop.h"
#include "platform/sound/AudioOutput.h"
#include "shell/AppRunner.h"

namespace {

using app::CommandLine;

// What a signal asks of the front-end running now; a signal that comes
// before any runs (during the launch) is remembered instead.
std::function<void()> g_endFrontEnd;
bool g_ending = false;

// Lines carry paths, addresses and errors from outside: shown as the console shows them.
void say(const std::string& line) { std::fprintf(stderr, "%s\n", platform::Console::shown(line).c_str()); }

int runScript(const CommandLine& options, shell::AppRunner& session) {
  std::ifstream file;
  if (*options.script != "-") {
    file.open(*options.script);
    if (!file) {
      say("busrider: cannot read the script " + *options.script);
      return 2;
    }
  }
  app::TimeDriver time(options.virtualClock);
  std::optional<app::ServerClock> serverClock;
  if (options.serverClock) {
    serverClock.emplace(*options.serverClock);
    time.setFollower([&serverClock](platform::Seconds step) { serverClock->advance(step); });
  }
  if (!session.launch()) {
    say("busrider: the app could not start");
    return 1;
  }
  app::ScreenDriver driver(session.window());
  app::ScriptRunner runner(driver, time, std::cout, std::cerr, {options.screenshotDir});
  if (g_ending) return 0;
  g_endFrontEnd = [&runner, &time] {
    runner.stop();
    time.stop();
  };
  runner.start();
  const int failures = runner.run(*options.script == "-" ? std::cin : file);
  g_endFrontEnd = nullptr;
  return failures > 0 ? 1 : 0;
}

int runWindow(const CommandLine& options, shell::AppRunner& session) {
  // Sounds go through SDL when there is a device; without one the app stays
  // silent after one line, rather than trying the device again for each sound.
  if (platform::Config::instance().get("BUSRIDER_AUDIO") != "off") {
    if (auto audio = app::SdlAudioOutput::open())
      platform::AudioOutput::setShared(audio);
    else
      platform::AudioOutput::setShared(std::make_shared<platform::NullAudioOutput>());
  }
  if (!session.launch()) {
    say("busrider: the app could not start");
    return 1;
  }
  auto driver = std::make_unique<app::ScreenDriver>(session.window());
  auto front =
      std::make_unique<app::SdlFrontEnd>(*driver, app::SdlFrontEnd::Options{options.scale, options.screenshotDir});
  if (!front->open()) {
    // The app goes on without a window: its timers and reminders run until
    // SIGINT or SIGTERM.
    say("busrider: running without a window until Ctrl-C (try --script; see --help)");
    while (!g_ending) platform::RunLoop::main().runOnce(platform::Seconds(1));
    return 0;
  }
  if (g_ending) return 0;
  if (options.exitAfterFirstFrame) {
    front->pump();
    say("busrider: first frame");
    return 0;
  }
  g_endFrontEnd = [&front] { front->stop(); };
  front->run();
  g_endFrontEnd = nullptr;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Line by line even into a pipe (a terminal is so already), so that a
  // reader sees each line as it happens, not when a buffer fills.
  std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
  auto parsed = CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc));
  if (auto* error = std::get_if<CommandLine::Error>(&parsed)) {
    say("busrider: " + error->message + " (see busrider --help)");
    return 2;
  }
  const auto& options = std::get<CommandLine>(parsed);
  if (options.help) {
    std::cout << CommandLine::usage();
    return 0;
  }
  // Settings and an app home the app can keep, or no start at all: a
  // refused config file or a home that cannot be written would have the app
  // run on other values, or say that settings were saved while none are.
  if (const auto& problem = platform::Config::instance().fileProblem(); !problem.empty()) {
    say("busrider: " + problem);
    return 2;
  }
  // One process for one home: another would overwrite the settings this one saves.
  platform::HomeLock home(platform::AppFolders::home());
  if (!home.held()) {
    say("busrider: " + home.problem());
    return 1;
  }

  // Before any other thread starts, so that every thread keeps the two
  // signals blocked and only the watcher takes them.
  app::SignalWatcher signals([](int sig) {
    say(std::string("busrider: ") + (sig == SIGINT ? "SIGINT" : "SIGTERM") + ", ending");
    g_ending = true;
    if (g_endFrontEnd) g_endFrontEnd();
  });
  platform::RunLoop::main().attachToCurrentThread();
  if (auto missing = app::missingFontMessage(); !missing.empty()) say(missing);

  // The platform's application main: every screen registered, AppDelegate
  // as the delegate, the launch; at the end the lifecycle's terminate (the
  // user defaults written) and the work threads waited for.
  shell::AppRunner session(std::vector<std::string>(argv, argv + argc));
  const int status = options.script ? runScript(options, session) : runWindow(options, session);
  if (!session.shutdown(platform::Seconds(15))) say("busrider: work threads still running at the end");
  return status;
}
