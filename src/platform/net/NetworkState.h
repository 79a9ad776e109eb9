#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

// How a destination can be reached: not at all, over a local network (Wi-Fi,
// or a wired network, which counts the same), or only over a mobile link.
enum class NetworkStatus { NotReachable, ReachableViaWiFi, ReachableViaWWAN };

// The machine's network as the reachability monitors see it: whether the local
// network is up, how the internet is reached, how one host is reached, and a
// signal when any of that may have changed. The process has one in force
// (`current`): the machine's own interfaces, or a fake that a test installs.
// Its answers may be asked on any thread.
class NetworkState {
 public:
  virtual ~NetworkState() = default;

  virtual NetworkStatus localWiFiStatus() = 0;
  virtual NetworkStatus internetStatus() = 0;
  virtual NetworkStatus hostStatus(const std::string& host) = 0;
  // Starts telling `changed` (on any thread) when the answers may have
  // changed; the state stops telling when it is destroyed. Once per state.
  virtual void startWatching(std::function<void()> changed) = 0;

  // The state in force: the one installed, else the machine's own.
  static std::shared_ptr<NetworkState> current();
  // Installs a state (tests); nullptr goes back to the machine's own.
  static void install(std::shared_ptr<NetworkState> state);
};

// The machine's own network, read from its interfaces (getifaddrs and
// /sys/class/net): a wireless or wired interface that is up with an address
// is the local network, a "wwan"/"ppp" interface is a mobile link. A host is
// reachable when the kernel has a route to one of its addresses (a UDP
// socket is connected to it, which sends nothing); the interface of that
// route tells Wi-Fi from mobile, and the loopback counts as local. Changes
// come from a netlink socket watched by a thread of its own, which the
// destructor stops.
class SystemNetwork : public NetworkState {
 public:
  SystemNetwork();
  ~SystemNetwork() override;

  NetworkStatus localWiFiStatus() override;
  NetworkStatus internetStatus() override;
  NetworkStatus hostStatus(const std::string& host) override;
  void startWatching(std::function<void()> changed) override;

 private:
  struct Watcher;
  std::mutex mutex_;
  std::unique_ptr<Watcher> watcher_;
};

// A network whose answers a test sets; `change` tells the monitors, as a
// real change would. A host without an answer of its own follows the
// internet status. Any thread.
class FakeNetwork : public NetworkState {
 public:
  NetworkStatus localWiFiStatus() override;
  NetworkStatus internetStatus() override;
  NetworkStatus hostStatus(const std::string& host) override;
  void startWatching(std::function<void()> changed) override;

  void set(NetworkStatus wifi, NetworkStatus internet);
  void setHost(const std::string& host, NetworkStatus status);
  // Tells the watcher that the network changed.
  void change();

 private:
  std::mutex mutex_;
  NetworkStatus wifi_ = NetworkStatus::ReachableViaWiFi;
  NetworkStatus internet_ = NetworkStatus::ReachableViaWiFi;
  std::map<std::string, NetworkStatus> hosts_;
  std::function<void()> changed_;
};

}  // namespace platform
