/*
 * Answers reachability questions either from the machine's interfaces or from a test's fake, with
 * one process-wide state that current hands out and install replaces. SystemNetwork sorts each
 * address that is up and running into loopback, local or mobile, and rates a host by the interface
 * the kernel would route to it through. Change signals come from a netlink socket read by a thread
 * that startWatching starts and the destructor wakes and joins. FakeNetwork keeps the answers a
 * test sets under its own mutex.
 */
#include "platform/net/NetworkState.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

#include "platform/core/Console.h"

namespace platform {
namespace {

// Guards g_installed, which current and install may touch from any thread.
std::mutex g_mutex;
std::shared_ptr<NetworkState> g_installed;

enum class Link { Loopback, Local, Mobile };

// The loopback flag is checked first, then the name prefix, then the device's uevent file; an
// unreadable file yields no lines, so "eth0" with no DEVTYPE=wwan line is Local.
Link linkOf(const std::string& name, unsigned flags) {
  if (flags & IFF_LOOPBACK) return Link::Loopback;
  if (name.rfind("wwan", 0) == 0 || name.rfind("ppp", 0) == 0) return Link::Mobile;
  std::ifstream uevent("/sys/class/net/" + name + "/uevent");
  for (std::string line; std::getline(uevent, line);)
    if (line == "DEVTYPE=wwan") return Link::Mobile;
  return Link::Local;
}

struct Interface {
  std::string name;
  Link link;
  sockaddr_storage address{};
};

// The interfaces that are up and running with an IPv4 or IPv6 address.
std::vector<Interface> liveInterfaces() {
  std::vector<Interface> out;
  ifaddrs* list = nullptr;
  // When getifaddrs fails, the list is empty and every status below reads as not reachable.
  if (getifaddrs(&list) != 0) return out;
  for (ifaddrs* i = list; i; i = i->ifa_next) {
    if (!i->ifa_addr || !i->ifa_name) continue;
    const int family = i->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    if (!(i->ifa_flags & IFF_UP) || !(i->ifa_flags & IFF_RUNNING)) continue;
    // An interface with both an IPv4 and an IPv6 address appears once for each address.
    Interface itf{i->ifa_name, linkOf(i->ifa_name, i->ifa_flags), {}};
    // Only the family's own size is copied; the rest of the storage stays zeroed.
    std::memcpy(&itf.address, i->ifa_addr, family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6));
    out.push_back(std::move(itf));
  }
  freeifaddrs(list);
  return out;
}

// Compares only the address bytes, not ports or IPv6 scope.
bool sameAddress(const sockaddr_storage& a, const sockaddr_storage& b) {
  if (a.ss_family != b.ss_family) return false;
  if (a.ss_family == AF_INET)
    return reinterpret_cast<const sockaddr_in&>(a).sin_addr.s_addr ==
           reinterpret_cast<const sockaddr_in&>(b).sin_addr.s_addr;
  // Any family other than IPv4 is compared as IPv6.
  return std::memcmp(&reinterpret_cast<const sockaddr_in6&>(a).sin6_addr,
                     &reinterpret_cast<const sockaddr_in6&>(b).sin6_addr, sizeof(in6_addr)) == 0;
}

NetworkStatus statusOf(Link link) {
  return link == Link::Mobile ? NetworkStatus::ReachableViaWWAN : NetworkStatus::ReachableViaWiFi;
}

// The link of the route to `addr`, found by connecting a UDP socket (no
// packet is sent) and matching its local address with the interfaces.
std::optional<Link> routeTo(const sockaddr* addr, socklen_t len, const std::vector<Interface>& live) {
  const int fd = ::socket(addr->sa_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  std::optional<Link> link;
  sockaddr_storage local{};
  socklen_t localLen = sizeof local;
  // Connecting a UDP socket only picks a route; getsockname then gives the source address the
  // kernel chose.
  if (::connect(fd, addr, len) == 0 && ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLen) == 0) {
    link = Link::Local;  // a route without a matching interface: count it as local
    for (const auto& i : live)
      if (sameAddress(i.address, local)) {
        link = i.link == Link::Loopback ? Link::Local : i.link;
        break;
      }
  }
  ::close(fd);
  return link;
}

}  // namespace

// Made lazily under the lock; callers keep the returned pointer even if install later replaces it.
std::shared_ptr<NetworkState> NetworkState::current() {
  std::lock_guard lock(g_mutex);
  if (!g_installed) g_installed = std::make_shared<SystemNetwork>();
  return g_installed;
}

// After installing nullptr, the next current call makes a fresh SystemNetwork.
void NetworkState::install(std::shared_ptr<NetworkState> state) {
  std::lock_guard lock(g_mutex);
  g_installed = std::move(state);
}

// --- the machine's network ---------------------------------------------------

struct SystemNetwork::Watcher {
  int netlink = -1;
  int wake = -1;
  std::thread thread;

  // Writing to the eventfd wakes the thread's poll so it returns; joining before closing keeps the
  // thread from polling closed descriptors.
  ~Watcher() {
    if (wake >= 0) {
      const uint64_t one = 1;
      (void)!::write(wake, &one, sizeof one);
    }
    if (thread.joinable()) thread.join();
    if (netlink >= 0) ::close(netlink);
    if (wake >= 0) ::close(wake);
  }
};

SystemNetwork::SystemNetwork() = default;

SystemNetwork::~SystemNetwork() {
  // Taking the lock orders destruction after any startWatching still running.
  std::lock_guard lock(mutex_);
  watcher_.reset();
}

// Loopback and mobile interfaces do not count, so a machine with only a wwan link reads as not
// reachable here.
NetworkStatus SystemNetwork::localWiFiStatus() {
  for (const auto& i : liveInterfaces())
    if (i.link == Link::Local) return NetworkStatus::ReachableViaWiFi;
  return NetworkStatus::NotReachable;
}

NetworkStatus SystemNetwork::internetStatus() {
  bool mobile = false;
  for (const auto& i : liveInterfaces()) {
    // A local interface wins wherever it lies in the list: wwan0 then wlan0 gives Wi-Fi.
    if (i.link == Link::Local) return NetworkStatus::ReachableViaWiFi;
    if (i.link == Link::Mobile) mobile = true;
  }
  return mobile ? NetworkStatus::ReachableViaWWAN : NetworkStatus::NotReachable;
}

NetworkStatus SystemNetwork::hostStatus(const std::string& host) {
  // An empty name or one with an embedded NUL cannot be passed as a C string, so it is unreachable
  // at once.
  if (host.empty() || host.find('\0') != std::string::npos) return NetworkStatus::NotReachable;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), "80", &hints, &found) != 0 || !found) return NetworkStatus::NotReachable;
  const auto live = liveInterfaces();
  NetworkStatus status = NetworkStatus::NotReachable;
  // The first address with a route decides; later addresses are not tried.
  for (addrinfo* a = found; a; a = a->ai_next) {
    if (auto link = routeTo(a->ai_addr, a->ai_addrlen, live)) {
      status = statusOf(*link);
      break;
    }
  }
  freeaddrinfo(found);
  return status;
}

void SystemNetwork::startWatching(std::function<void()> changed) {
  std::lock_guard lock(mutex_);
  // A second call is ignored while a watcher exists.
  if (watcher_) return;
  auto w = std::make_unique<Watcher>();
  w->netlink = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
  w->wake = ::eventfd(0, EFD_CLOEXEC);
  sockaddr_nl nl{};
  nl.nl_family = AF_NETLINK;
  nl.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR | RTMGRP_IPV4_ROUTE;
  // On failure the half-built watcher is destroyed here, closing what was opened; watcher_ stays
  // empty, so a later call tries again.
  if (w->netlink < 0 || w->wake < 0 || ::bind(w->netlink, reinterpret_cast<sockaddr*>(&nl), sizeof nl) != 0) {
    Console::print("reachability: network changes cannot be watched");
    return;
  }
  // The thread gets copies of the descriptors, never the Watcher itself.
  const int netlink = w->netlink, wake = w->wake;
  w->thread = std::thread([netlink, wake, changed = std::move(changed)] {
    pollfd fds[2] = {{netlink, POLLIN, 0}, {wake, POLLIN, 0}};
    char buffer[8192];
    while (true) {
      if (::poll(fds, 2, -1) < 0) continue;
      // The wake descriptor is checked first, so a stop request wins over pending changes.
      if (fds[1].revents) return;
      if (fds[0].revents & POLLIN) {
        // Every message only says "something changed": the monitors read anew.
        while (::recv(netlink, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
        }
        // Runs on the watcher thread without mutex_ held.
        changed();
      } else if (fds[0].revents) {
        return;
      }
    }
  });
  // The watcher is kept only once its thread is running.
  watcher_ = std::move(w);
}

// --- the fake -----------------------------------------------------------------

NetworkStatus FakeNetwork::localWiFiStatus() {
  std::lock_guard lock(mutex_);
  return wifi_;
}

NetworkStatus FakeNetwork::internetStatus() {
  std::lock_guard lock(mutex_);
  return internet_;
}

NetworkStatus FakeNetwork::hostStatus(const std::string& host) {
  std::lock_guard lock(mutex_);
  auto it = hosts_.find(host);
  // A host without its own answer follows the internet status.
  return it == hosts_.end() ? internet_ : it->second;
}

void FakeNetwork::startWatching(std::function<void()> changed) {
  std::lock_guard lock(mutex_);
  // Unlike SystemNetwork, a later call replaces the earlier callback.
  changed_ = std::move(changed);
}

void FakeNetwork::set(NetworkStatus wifi, NetworkStatus internet) {
  std::lock_guard lock(mutex_);
  wifi_ = wifi;
  internet_ = internet;
}

void FakeNetwork::setHost(const std::string& host, NetworkStatus status) {
  std::lock_guard lock(mutex_);
  hosts_[host] = status;
}

// The callback is copied under the lock and called outside it, so it may call back into the fake
// without deadlock.
void FakeNetwork::change() {
  std::function<void()> changed;
  {
    std::lock_guard lock(mutex_);
    changed = changed_;
  }
  if (changed) changed();
}

}  // namespace platform
