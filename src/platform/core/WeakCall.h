#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/core/RunLoop.h"
#include "platform/core/Timer.h"

namespace platform {

// This object as its own class T, for a member of T that hands itself on (to
// a superview, a timer, a thread); nullptr while no shared_ptr owns it. T
// derives from std::enable_shared_from_this (of itself or of a base).
template <class T>
std::shared_ptr<T> sharedThis(T* me) {
  return std::static_pointer_cast<T>(me->weak_from_this().lock());
}
template <class T>
std::weak_ptr<T> weakThis(T* me) {
  return sharedThis(me);
}

// The one way a timer, a work thread or a completion calls back into a screen
// (or any other object that a shared_ptr owns):
// the screen is held weakly, and the call does nothing once it is gone. `fn`
// is a member function of T or a callable taking T& and the call's arguments,
// or T& alone (a timer's action that does not look at its timer).
template <class T, class F>
auto weakCall(std::weak_ptr<T> target, F fn) {
  return [target = std::move(target), fn = std::move(fn)](auto&&... args) mutable {
    auto me = target.lock();
    if (!me) return;
    if constexpr (std::is_invocable_v<F&, T&, decltype(args)...>)
      std::invoke(fn, *me, std::forward<decltype(args)>(args)...);
    else
      std::invoke(fn, *me);
  };
}
template <class T, class F>
auto weakCall(T* target, F fn) {
  return weakCall(weakThis(target), std::move(fn));
}

// Runs `fn` on `target` on the main thread, later, if the target still lives
// then. Any thread (a work thread hands its result over this way).
template <class T, class F>
void postToMain(std::weak_ptr<T> target, F fn) {
  RunLoop::main().post(weakCall(std::move(target), std::move(fn)));
}

// The action of a repeating timer that calls `fn` on `target` while the
// target lives, and invalidates the timer once it is gone.
template <class T, class F>
Timer::Action weakTimerAction(T* target, F fn) {
  return [target = weakThis(target), fn = std::move(fn)](Timer& timer) {
    if (auto me = target.lock())
      std::invoke(fn, *me);
    else
      timer.invalidate();
  };
}

}  // namespace platform
