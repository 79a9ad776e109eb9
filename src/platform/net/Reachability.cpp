/*
 * Reachability monitors report the status of one host, the local Wi-Fi or any internet connection,
 * each time asking NetworkState::current() for it. startNotifier stores the status at that moment
 * in last_, sets notifying_ and registers a weak reference with the process-wide
 * ReachabilityWatch. The watch has the current NetworkState call back on any change, and that
 * callback posts recheck to the main run loop. recheck compares each notifying monitor with its
 * last_ and posts kReachabilityChangedNotification when the status moved. stopNotifier clears the
 * flag and removes the registration.
 */
#include "platform/net/Reachability.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"

namespace platform {

// The monitors whose notifier runs, and the network state that is watched for
// them. A change of the network (told on any thread) re-reads every monitor on
// the main thread and posts one notification per monitor whose status moved.
class ReachabilityWatch {
 public:
  static ReachabilityWatch& shared() {
    static ReachabilityWatch* watch = new ReachabilityWatch();  // lives as long as the process
    return *watch;
  }

  bool add(const std::shared_ptr<Reachability>& r) {
    auto state = NetworkState::current();
    {
      std::lock_guard lock(mutex_);
      monitors_.push_back(r);
      // A state that has expired locks to null and so never matches, so a replaced NetworkState
      // gets its own callback; startWatching is called outside the lock.
      if (watched_.lock() == state) return true;
      watched_ = state;
    }
    // The callback may fire on any thread; hopping to the main run loop keeps notifying_ and last_
    // main-thread only.
    state->startWatching([] { RunLoop::main().post([] { shared().recheck(); }); });
    return true;
  }

  void remove(const Reachability* r) {
    std::lock_guard lock(mutex_);
    // Expired entries are dropped along with `r`, so dead monitors are pruned on every removal.
    monitors_.erase(std::remove_if(monitors_.begin(), monitors_.end(),
                                   [r](const auto& w) {
                                     auto m = w.lock();
                                     return !m || m.get() == r;
                                   }),
                    monitors_.end());
  }

  // Main thread.
  void recheck() {
    // Strong copies are taken under the lock, so no notification goes out while it is held, and
    // each monitor stays alive until its turn.
    std::vector<std::shared_ptr<Reachability>> live;
    {
      std::lock_guard lock(mutex_);
      for (const auto& w : monitors_)
        if (auto m = w.lock()) live.push_back(m);
    }
    for (auto& m : live) {
      // A monitor that was stopped after this copy was taken is skipped here.
      if (!m->notifying_) continue;
      const NetworkStatus now = m->currentReachabilityStatus();
      if (now == m->last_) continue;
      m->last_ = now;
      NotificationCenter::defaultCenter().postNotification(
          {Reachability::kReachabilityChangedNotification, std::any(m)});
    }
  }

 private:
  std::mutex mutex_;
  std::vector<std::weak_ptr<Reachability>> monitors_;
  std::weak_ptr<NetworkState> watched_;
};

std::shared_ptr<Reachability> Reachability::reachabilityWithHostName(const std::string& host) {
  return std::shared_ptr<Reachability>(new Reachability(Kind::Host, host));
}

std::shared_ptr<Reachability> Reachability::reachabilityForLocalWiFi() {
  return std::shared_ptr<Reachability>(new Reachability(Kind::LocalWiFi, {}));
}

std::shared_ptr<Reachability> Reachability::reachabilityForInternetConnection() {
  return std::shared_ptr<Reachability>(new Reachability(Kind::Internet, {}));
}

NetworkStatus Reachability::currentReachabilityStatus() const {
  auto state = NetworkState::current();
  switch (kind_) {
    case Kind::Host: return state->hostStatus(host_);
    case Kind::LocalWiFi: return state->localWiFiStatus();
    case Kind::Internet: return state->internetStatus();
  }
  return NetworkStatus::NotReachable;
}

bool Reachability::startNotifier() {
  // A second start does not register the monitor twice.
  if (notifying_) return true;
  // Setting the baseline before registering means the first notice reports a change made after the
  // start.
  last_ = currentReachabilityStatus();
  notifying_ = true;
  // shared_from_this needs shared ownership, which the private constructor and the factories above
  // ensure.
  return ReachabilityWatch::shared().add(shared_from_this());
}

void Reachability::stopNotifier() {
  // Clearing the flag first makes a recheck that already holds the monitor skip it.
  notifying_ = false;
  ReachabilityWatch::shared().remove(this);
}

}  // namespace platform
