#pragma once

#include <any>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

// A notification: its name and the object that sent it (typically a
// std::shared_ptr of the sender's class, which a handler tests with
// std::any_cast).
struct Notification {
  std::string name;
  std::any object;
};

// The default notification centre: observers register a handler for a name,
// held as long as an owner object lives (a weak reference), and every post of
// that name calls them on the main thread, in registration order. Posting
// from a work thread hands the notification to the main run loop. Any thread
// may observe, remove and post.
class NotificationCenter {
 public:
  using Handler = std::function<void(const Notification&)>;

  static NotificationCenter& defaultCenter();

  // Calls `handler` for every notification named `name` while `owner` lives.
  void addObserver(const std::weak_ptr<void>& owner, const std::string& name, Handler handler);
  // Drops every registration of `owner`.
  void removeObserver(const void* owner);
  // Delivers to the observers on the main thread: at once when called there,
  // else through the main run loop.
  void postNotification(Notification notification);
  // Drops every registration (tests).
  void reset();

 private:
  struct Entry {
    std::weak_ptr<void> owner;
    const void* key;
    std::string name;
    Handler handler;
  };
  void deliver(const Notification& notification);

  std::mutex mutex_;
  std::vector<Entry> entries_;
};

}  // namespace platform
