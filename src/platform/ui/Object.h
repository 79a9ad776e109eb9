#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/core/RunLoop.h"
#include "platform/core/Timer.h"

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/WeakRef.h"

namespace platform::ui {

using platform::Color;
using platform::EdgeInsets;
using platform::Font;
using platform::Image;
using platform::LineBreakMode;
using platform::Point;
using platform::Rect;
using platform::Size;
using platform::TextAlignment;
using platform::Transform;
using platform::WeakRef;

// The root of the UI model's objects (views, controllers, bar items, gesture
// recognisers, alerts): owned by std::shared_ptr, so that delegates, targets
// and timers can refer to them weakly. Main thread.
class Object : public std::enable_shared_from_this<Object> {
 public:
  virtual ~Object() = default;
  // The class name as outlines and screen definitions know it: the
  // unqualified C++ class name ("Label", "LineQueryViewCtrl").
  virtual std::string className() const;

  // This object as another of its interfaces or classes; nullptr when it is
  // not one, or not (yet) owned by a shared_ptr.
  template <class T>
  std::shared_ptr<T> self() {
    auto me = weak_from_this().lock();
    return std::dynamic_pointer_cast<T>(me);
  }
};

// The unqualified, demangled class name of a type's runtime object.
std::string classNameOf(const std::type_info& type);

// An action of target/action: called with the sender (a control, a bar
// button item, a gesture recogniser), which is alive for the call.
using Action = std::function<void(Object* sender)>;

// An action that calls `fn` on `target` while the target lives; the target is
// held weakly, so a control never keeps its screen alive.
template <class T>
Action targetAction(T* target, void (T::*fn)(Object*)) {
  std::weak_ptr<Object> weak = target->weak_from_this();
  return [weak, target, fn](Object* sender) {
    if (auto keep = weak.lock()) (target->*fn)(sender);
  };
}
template <class T>
Action targetAction(T* target, void (T::*fn)()) {
  std::weak_ptr<Object> weak = target->weak_from_this();
  return [weak, target, fn](Object*) {
    if (auto keep = weak.lock()) (target->*fn)();
  };
}

// This object as its own class T, for a member of T that hands itself on (to
// a superview, a timer, a thread); nullptr while no shared_ptr owns it.
template <class T>
std::shared_ptr<T> sharedThis(T* me) {
  return std::static_pointer_cast<T>(me->weak_from_this().lock());
}
template <class T>
std::weak_ptr<T> weakThis(T* me) {
  return sharedThis(me);
}

// The one way a timer, a work thread or a completion calls back into a screen:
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

}  // namespace platform::ui
