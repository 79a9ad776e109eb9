/*
 * Keeps registrations in one vector under a mutex, each with a weak owner, a raw key for removal,
 * a name and a handler. deliver runs on the main thread: it prunes dead owners and collects
 * matching handlers under the lock, then calls them with the lock released.
 */
#include "platform/core/NotificationCenter.h"

#include <algorithm>

#include "platform/core/RunLoop.h"

namespace platform {

NotificationCenter& NotificationCenter::defaultCenter() {
  static NotificationCenter center;
  return center;
}

void NotificationCenter::addObserver(const std::weak_ptr<void>& owner, const std::string& name, Handler handler) {
  std::lock_guard lock(mutex_);
  auto keep = owner.lock();
  // key records the owner's address so removeObserver can match a plain pointer; it is null if the
  // owner had already gone.
  entries_.push_back({owner, keep.get(), name, std::move(handler)});
}

void NotificationCenter::removeObserver(const void* owner) {
  std::lock_guard lock(mutex_);
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [owner](const Entry& e) { return e.key == owner; }),
                 entries_.end());
}

void NotificationCenter::postNotification(Notification notification) {
  auto& loop = RunLoop::main();
  if (loop.isMainThread()) {
    deliver(notification);
    return;
  }
  loop.post([this, n = std::move(notification)] { deliver(n); });
}

void NotificationCenter::deliver(const Notification& notification) {
  // Handlers run outside the lock: they may observe, remove or post in turn.
  std::vector<std::pair<std::shared_ptr<void>, Handler>> calls;
  {
    std::lock_guard lock(mutex_);
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.owner.expired(); }),
                   entries_.end());
    for (const auto& e : entries_)
      if (e.name == notification.name)
        if (auto owner = e.owner.lock()) calls.emplace_back(owner, e.handler);
  }
  // Each call holds a strong reference to its owner, so the owner cannot be destroyed while its
  // handler runs.
  for (auto& [owner, handler] : calls) handler(notification);
}

void NotificationCenter::reset() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

}  // namespace platform
