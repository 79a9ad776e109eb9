#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "AppTest.h"
#include "BusDataServer.h"
#include "data/CityManager.h"
#include "data/ConstData.h"
#include "platform/core/Config.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/UserDefaults.h"
#include "platform/location/FakeLocation.h"
#include "platform/net/NetworkState.h"
#include "platform/net/UrlOpener.h"
#include "platform/sql/Statement.h"
#include "platform/ui/App.h"
#include "platform/ui/Presentation.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/AppRunner.h"
#include "shell/CitySetting.h"

// Fixture of the shell tests: the local bus-data server on free ports, the
// app pointed at it (directory, store lookup, watched host), a fake network
// and a fake location source, and the whole app started through AppRunner
// with a driver on its window. `restart` ends the app and starts it again in
// the same home, as a new process would (fresh city manager and settings).
class ShellTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    server_ = std::make_unique<testsupport::BusDataServer>(serverOptions());
    useServer(*server_);
    network_ = std::make_shared<platform::FakeNetwork>();
    platform::NetworkState::install(network_);
    location_ = std::make_shared<platform::location::FakeLocation>();
    platform::location::LocationSource::install(location_);
    platform::UrlOpener::setLaunching(false);
    platform::UrlOpener::clearOpened();
    fresh();
  }
  void TearDown() override {
    stop();
    platform::NetworkState::install(nullptr);
    platform::location::LocationSource::install(nullptr);
    platform::UrlOpener::clearOpened();
    AppTest::TearDown();
    fresh();
    server_.reset();
  }
  virtual testsupport::BusDataServer::Options serverOptions() { return {}; }

  // Points the app's configuration at a server.
  void useServer(testsupport::BusDataServer& server) {
    auto& config = platform::Config::instance();
    config.set(data::CityManager::kDirectoryUrl1Key, server.directoryUrl());
    config.set(data::CityManager::kDirectoryUrl2Key, server.directoryUrl());
    config.set(shell::CitySetting::kStoreHostKey, "127.0.0.1:" + std::to_string(server.storePort()));
    config.set(shell::AppDelegate::kReachabilityHostKey, "127.0.0.1");
  }
  // The process-wide state a new process starts without.
  static void fresh() { shell::AppRunner::forgetProcessState(); }

  // Starts the app and drives its window.
  void launch() {
    runner_ = std::make_unique<shell::AppRunner>(std::vector<std::string>{"busrider"});
    ASSERT_TRUE(runner_->launch());
    app_ = std::make_unique<platform::ui::App>(runner_->window());
    screen_ = runner_->homeScreen();
    ASSERT_TRUE(screen_);
  }
  // Lets the start-up work finish: the one-second pause, the work threads and
  // what they hand to the main thread.
  void settle() {
    advance(platform::Seconds(1.5));
    waitForThreads();
    advance(platform::Seconds(0));
    app_->layout();
  }
  void stop() {
    app_.reset();
    screen_.reset();
    if (runner_) {
      EXPECT_TRUE(runner_->shutdown());
    }
    runner_.reset();
  }
  void restart() {
    stop();
    fresh();
    launch();
  }

  std::vector<std::string> alertMessages() const {
    std::vector<std::string> out;
    for (const auto& r : platform::ui::Presentation::shared().alertHistory()) out.push_back(r.message);
    return out;
  }
  bool alertShown(const std::string& message) const {
    auto all = alertMessages();
    return std::find(all.begin(), all.end(), message) != all.end();
  }
  static int64_t rows(const std::string& table) {
    auto st = data::CityManager::getInstance()->getDBHelper()->getDB()->prepare("SELECT count(*) FROM " + table);
    return st.step() ? st.int64(0) : -1;
  }
  std::filesystem::path advertFolder() const { return home_ / "Caches" / "adImage"; }
  static std::filesystem::path snapshotPath(const std::string& name) {
    auto dir = testsupport::buildDir() / "screens";
    std::filesystem::create_directories(dir);
    return dir / name;
  }
  void chooseCity() { platform::UserDefaults::standard().setInteger("city", server_->cityCode()); }

  std::unique_ptr<testsupport::BusDataServer> server_;
  std::shared_ptr<platform::FakeNetwork> network_;
  std::shared_ptr<platform::location::FakeLocation> location_;
  std::unique_ptr<shell::AppRunner> runner_;
  std::unique_ptr<platform::ui::App> app_;
  std::shared_ptr<shell::rootViewController> screen_;  // the home screen
};
