#pragma once

#include <memory>

namespace platform {

// A weak reference to an interface (a delegate, a data source) of an object
// that is owned by a std::shared_ptr: the platform's delegates never keep
// their owner alive. `lock()` answers nullptr once the object is gone, or
// when it was never owned by a shared_ptr (a delegate set from a constructor).
template <class I>
class WeakRef {
 public:
  WeakRef() = default;
  WeakRef(std::nullptr_t) {}
  // `t` must derive from I and from some std::enable_shared_from_this.
  template <class T>
  WeakRef(T* t) : ptr_(t) {
    if (t) life_ = t->weak_from_this();
  }
  template <class T>
  WeakRef(const std::shared_ptr<T>& t) : life_(t), ptr_(t.get()) {}
  // Upcast: a reference to a table delegate is also one to a scroll delegate.
  template <class J>
  WeakRef(const WeakRef<J>& other) : life_(other.life_), ptr_(other.ptr_) {}

  std::shared_ptr<I> lock() const {
    std::shared_ptr<void> owner = life_.lock();
    if (!owner || !ptr_) return nullptr;
    return std::shared_ptr<I>(owner, ptr_);
  }
  bool expired() const { return life_.expired(); }
  // Identity test without locking ("is this table my history table?").
  bool is(const void* p) const { return ptr_ && p == static_cast<const void*>(ptr_); }
  I* unsafeGet() const { return ptr_; }

 private:
  template <class J>
  friend class WeakRef;
  std::weak_ptr<void> life_;
  I* ptr_ = nullptr;
};

}  // namespace platform
