/*
 * Checks that network monitors read the right part of a network state, that only started and
 * still-living monitors post change notices through the run loop, that the real system network
 * answers sensible questions, and that the URL opener accepts only well-formed web addresses.
 * ReachabilityTest installs a FakeNetwork as the global NetworkState and observes the change
 * notification, collecting the monitor each notice carries. TearDown clears the notification
 * centre and uninstalls the fake, so no observer or network leaks into the next test.
 */
#include <gtest/gtest.h>

#include "AppTest.h"
#include "platform/core/NotificationCenter.h"
#include "platform/net/Reachability.h"
#include "platform/net/UrlOpener.h"

using namespace platform;

namespace {

class ReachabilityTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    network_ = std::make_shared<FakeNetwork>();
    NetworkState::install(network_);
    NotificationCenter::defaultCenter().addObserver(
        observer_, Reachability::kReachabilityChangedNotification, [this](const Notification& n) {
          // any_cast on a pointer gives null when the object is not a `shared_ptr<Reachability>`;
          // the ASSERT then fails the test and leaves only this lambda.
          auto* monitor = std::any_cast<std::shared_ptr<Reachability>>(&n.object);
          ASSERT_TRUE(monitor);
          notified_.push_back(*monitor);
        });
  }
  void TearDown() override {
    NotificationCenter::defaultCenter().reset();
    NetworkState::install(nullptr);
    AppTest::TearDown();
  }
  std::shared_ptr<FakeNetwork> network_;
  // A token whose address identifies this observer in the notification centre.
  std::shared_ptr<int> observer_ = std::make_shared<int>(0);
  std::vector<std::shared_ptr<Reachability>> notified_;
};

// The Wi-Fi monitor follows the Wi-Fi status. The internet and host monitors follow the internet
// status, unless a host has its own status set.
TEST_F(ReachabilityTest, EachKindOfMonitorAsksItsPartOfTheNetwork) {
  struct Case {
    NetworkStatus wifi, internet;
  };
  const Case cases[] = {
      {NetworkStatus::ReachableViaWiFi, NetworkStatus::ReachableViaWiFi},
      {NetworkStatus::NotReachable, NetworkStatus::ReachableViaWWAN},
      {NetworkStatus::NotReachable, NetworkStatus::NotReachable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("wifi " + std::to_string(static_cast<int>(c.wifi)) + ", internet " +
                 std::to_string(static_cast<int>(c.internet)));
    network_->set(c.wifi, c.internet);
    EXPECT_EQ(Reachability::reachabilityForLocalWiFi()->currentReachabilityStatus(), c.wifi);
    EXPECT_EQ(Reachability::reachabilityForInternetConnection()->currentReachabilityStatus(), c.internet);
    EXPECT_EQ(Reachability::reachabilityWithHostName("example.org")->currentReachabilityStatus(), c.internet);
  }
  // A per-host status overrides the general one: the internet is reachable here, yet this host is
  // not.
  network_->setHost("bus.example", NetworkStatus::NotReachable);
  network_->set(NetworkStatus::ReachableViaWiFi, NetworkStatus::ReachableViaWiFi);
  EXPECT_EQ(Reachability::reachabilityWithHostName("bus.example")->currentReachabilityStatus(),
            NetworkStatus::NotReachable);
}

TEST_F(ReachabilityTest, AStartedMonitorPostsOnceForEveryChangeOfItsOwnStatusWithItselfAsObject) {
  auto host = Reachability::reachabilityWithHostName("bus.example");
  // A monitor that is never started, so the expected counts of 1 and 2 come from `host` alone.
  auto quiet = Reachability::reachabilityWithHostName("other.example");  // never started
  EXPECT_TRUE(host->startNotifier());

  // A change event with no status change must post nothing.
  network_->change();  // nothing moved
  advance(Seconds(0));
  EXPECT_TRUE(notified_.empty());

  network_->set(NetworkStatus::NotReachable, NetworkStatus::NotReachable);
  network_->change();
  EXPECT_TRUE(notified_.empty()) << "delivered through the run loop, not inside the change";
  advance(Seconds(0));
  ASSERT_EQ(notified_.size(), 1u);
  EXPECT_EQ(notified_[0], host);

  network_->set(NetworkStatus::NotReachable, NetworkStatus::ReachableViaWWAN);
  network_->change();
  advance(Seconds(0));
  EXPECT_EQ(notified_.size(), 2u);

  // After stopNotifier, a real status change no longer posts anything.
  host->stopNotifier();
  network_->set(NetworkStatus::ReachableViaWiFi, NetworkStatus::ReachableViaWiFi);
  network_->change();
  advance(Seconds(0));
  EXPECT_EQ(notified_.size(), 2u);
}

TEST_F(ReachabilityTest, AMonitorThatIsGonePostsNothing) {
  auto host = Reachability::reachabilityWithHostName("bus.example");
  host->startNotifier();
  // Dropping the only reference while the monitor is started means the later change finds no
  // monitor to post for.
  host.reset();
  network_->set(NetworkStatus::NotReachable, NetworkStatus::NotReachable);
  network_->change();
  advance(Seconds(0));
  EXPECT_TRUE(notified_.empty());
}

TEST(SystemNetworkTest, TheLoopbackHostIsReachableAndNonsenseIsNot) {
  SystemNetwork net;
  EXPECT_EQ(net.hostStatus("127.0.0.1"), NetworkStatus::ReachableViaWiFi);
  EXPECT_EQ(net.hostStatus(""), NetworkStatus::NotReachable);
  EXPECT_EQ(net.hostStatus(std::string("127.0.0.1\0x", 11)), NetworkStatus::NotReachable);
  // The machine's own interfaces answer without failing, whatever they are.
  const auto wifi = net.localWiFiStatus();
  const auto internet = net.internetStatus();
  EXPECT_TRUE(wifi == NetworkStatus::NotReachable || wifi == NetworkStatus::ReachableViaWiFi);
  // Whenever Wi-Fi is reachable, the internet must not be reported NotReachable.
  EXPECT_TRUE(internet != NetworkStatus::NotReachable || wifi == NetworkStatus::NotReachable);
}

class UrlOpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Turns off launching, so openURL only validates and records the address; the recorded list is
    // cleared around each test.
    UrlOpener::setLaunching(false);
    UrlOpener::clearOpened();
  }
  void TearDown() override { UrlOpener::clearOpened(); }
};

TEST_F(UrlOpenerTest, OnlyWebAddressesAreOpenedAndRecorded) {
  // Only lowercase http and https with a non-empty host and no space or control character are
  // accepted; an uppercase scheme is refused.
  const std::pair<std::string, bool> cases[] = {
      {"http://127.0.0.1:8080/pages/live.html", true},
      {"https://example.org", true},
      {"https://user@example.org:443/a?b=c#d", true},
      {"HTTP://example.org", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"mailto:a@b.c", false},
      {"http://", false},
      {"http://:80/", false},
      {"http://example.org/a b", false},
      {"http://example.org/$(reboot);x'", true},  // harmless: no shell ever sees it
      {"http://example.org/\n", false},
      {"", false},
  };
  std::vector<std::string> accepted;
  for (const auto& [url, ok] : cases) {
    SCOPED_TRACE(testing::PrintToString(url));
    EXPECT_EQ(UrlOpener::openURL(url), ok) << url;
    if (ok) accepted.push_back(url);
  }
  // opened() must list exactly the accepted addresses, in the order they were opened.
  EXPECT_EQ(UrlOpener::opened(), accepted);
}

}  // namespace
