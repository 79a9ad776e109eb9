// busdata-server: the local stand-in for the bus-data servers (see --help).

#include <pthread.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "CommandLine.h"
#include "Server.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::filesystem::path dataDir = BUSDATA_DEFAULT_DATA_DIR;
  if (const char* env = std::getenv("BUSRIDER_DATA_DIR")) dataDir = env;

  std::string error;
  auto cl = busdata::CommandLine::parse(args, dataDir, error);
  if (!cl) {
    std::cerr << "busdata-server: " << error << "\n" << busdata::CommandLine::usage();
    return 2;
  }
  if (cl->help) {
    std::cout << busdata::CommandLine::usage();
    return 0;
  }

  // Termination signals are taken by sigwait below, not by whichever server
  // thread happens to run; the mask is inherited by every thread started later.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  // Every return below stops the server as `server` goes: its listener
  // threads and their request threads end (a reply held by a delay is woken)
  // and are joined before main returns.
  std::unique_ptr<busdata::Server> server;
  try {
    server = std::make_unique<busdata::Server>(cl->options);
  } catch (const std::exception& e) {
    std::cerr << "busdata-server: " << e.what() << "\n";
    return 1;
  }
  for (const auto& [path, fault] : cl->faults) server->setFault(path, fault);
  if (!server->start(&error)) {
    std::cerr << "busdata-server: " << error << "\n";
    return 1;
  }
  for (const auto& w : server->warnings()) std::cerr << "busdata-server: warning: " << w << "\n";
  if (!cl->portsFile.empty() && !server->writePortsFile(cl->portsFile, &error)) {
    std::cerr << "busdata-server: " << error << "\n";
    return 1;
  }

  const auto t = static_cast<int>(server->timeOfDay());
  std::cout << "busdata-server: city " << cl->options.cityCode << " " << cl->options.cityName << "\n"
            << "  directory " << server->directoryUrl(0) << "\n"
            << "  query     " << server->queryUrl() << "\n"
            << "  realtime  " << server->realtimeBase() << "\n"
            << "  store     " << server->storeLookupUrl("<id>") << "\n"
            << "  time of day " << t / 3600 << ":" << (t / 60 % 60 < 10 ? "0" : "") << t / 60 % 60
            << (cl->options.freezeTime ? " (frozen)" : "") << std::endl;

  int sig = 0;
  sigwait(&stopSignals, &sig);
  server->stop();
  return 0;
}
