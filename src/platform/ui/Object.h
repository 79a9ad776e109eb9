#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/WeakCall.h"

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

// The weak call-backs of platform/core, as the UI model's objects use them.
using platform::postToMain;
using platform::sharedThis;
using platform::weakCall;
using platform::weakThis;
using platform::weakTimerAction;

}  // namespace platform::ui
