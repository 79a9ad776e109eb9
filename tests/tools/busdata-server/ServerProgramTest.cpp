// The busdata-server program as a developer runs it: SIGINT and SIGTERM end
// it with status 0, its listener and request threads stopped and joined,
// also while it holds a reply back.
#include <gtest/gtest.h>
#include <signal.h>

#include <nlohmann/json.hpp>

#include <thread>

#include "AppTest.h"
#include "ChildProcess.h"
#include "Server.h"
#include "platform/core/AppFolders.h"
#include "platform/net/HttpClient.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

TEST(ServerProgramTest, AStopSignalEndsTheServerWithStatusZeroEvenWhileAReplyIsHeld) {
  const fs::path program = testsupport::buildDir() / "tools" / "busdata-server" / "busdata-server";
  ASSERT_TRUE(fs::exists(program)) << program;
  const fs::path dir = testsupport::makeTempDir("busdata-server-program-");
  struct Case {
    const char* name;
    int signal;
    bool held;  // a request waits for a reply that a delay holds back
  } cases[] = {{"SIGINT, idle", SIGINT, false},
               {"SIGTERM, idle", SIGTERM, false},
               {"SIGINT, a reply held", SIGINT, true},
               {"SIGTERM, a reply held", SIGTERM, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path ports = dir / "ports.json";
    fs::remove(ports);
    ChildProcess server(program,
                        {"--directory-port", "0", "--query-port", "0", "--realtime-port", "0", "--store-port", "0",
                         "--directory-hosts", "127.0.0.1", "--ports-file", ports.string(), "--fault",
                         std::string(busdata::Server::kVersionPath) + "=delay", "--fault-delay-ms", "3600000"},
                        {}, dir);
    ASSERT_TRUE(server.waitForOutput("time of day", 60s)) << server.errors();
    const auto json = nlohmann::json::parse(platform::AppFolders::readFile(ports).value_or("{}"), nullptr, false);
    ASSERT_TRUE(json.contains("queryUrl")) << json.dump();
    std::thread asking;
    if (c.held) {
      const std::string url = json["queryUrl"].get<std::string>() + "!getVersion.shtml";
      asking = std::thread([url] { platform::HttpClient::post(url, "", platform::Seconds(120)); });
      // The request has arrived (the server prints it) and waits for its delay.
      EXPECT_TRUE(server.waitForOutput("getVersion.shtml", 60s)) << server.output();
    }
    server.signal(c.signal);
    EXPECT_EQ(server.wait(60s), 0) << server.errors();
    if (asking.joinable()) asking.join();
  }
  fs::remove_all(dir);
}

}  // namespace
