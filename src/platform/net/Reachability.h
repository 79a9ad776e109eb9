#pragma once

#include <memory>
#include <string>

#include "platform/net/NetworkState.h"

namespace platform {

// A network reachability monitor: of one host, of the local Wi-Fi, or of any
// internet connection. `currentReachabilityStatus` asks the network in force
// now. After `startNotifier`, every change of the monitor's status posts the
// notification kReachabilityChangedNotification with the monitor (a
// std::shared_ptr<Reachability>) as its object, delivered on the main thread.
// Made and owned on the main thread (std::shared_ptr); a monitor that is gone
// posts nothing more.
class Reachability : public std::enable_shared_from_this<Reachability> {
 public:
  static constexpr const char* kReachabilityChangedNotification = "kNetworkReachabilityChangedNotification";

  static std::shared_ptr<Reachability> reachabilityWithHostName(const std::string& host);
  static std::shared_ptr<Reachability> reachabilityForLocalWiFi();
  static std::shared_ptr<Reachability> reachabilityForInternetConnection();

  NetworkStatus currentReachabilityStatus() const;
  // Starts the change notices; false when the network cannot be watched.
  bool startNotifier();
  void stopNotifier();
  const std::string& hostName() const { return host_; }

 private:
  enum class Kind { Host, LocalWiFi, Internet };
  Reachability(Kind kind, std::string host) : kind_(kind), host_(std::move(host)) {}
  friend class ReachabilityWatch;

  Kind kind_;
  std::string host_;
  bool notifying_ = false;
  NetworkStatus last_ = NetworkStatus::NotReachable;
};

}  // namespace platform
