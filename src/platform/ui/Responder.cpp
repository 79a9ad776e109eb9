/*
 * Keeps the single first responder in one weak slot and passes unhandled touches up the responder
 * chain.
 */
#include "platform/ui/Responder.h"

#include "platform/ui/View.h"

namespace platform::ui {
namespace {
// The slot is held weakly, so a destroyed responder stops being first responder without resigning.
std::weak_ptr<Responder>& firstResponderSlot() {
  static std::weak_ptr<Responder> slot;
  return slot;
}
}  // namespace

Point Touch::locationInView(const View* v) const {
  if (!v) return windowLocation;
  return v->convertPointFromWindow(windowLocation);
}

void Responder::touchesBegan_withEvent(const TouchSet& touches, const Event* event) {
  // At the end of the chain, where nextResponder is null, the touches are dropped.
  if (auto next = nextResponder()) next->touchesBegan_withEvent(touches, event);
}
void Responder::touchesMoved_withEvent(const TouchSet& touches, const Event* event) {
  if (auto next = nextResponder()) next->touchesMoved_withEvent(touches, event);
}
void Responder::touchesEnded_withEvent(const TouchSet& touches, const Event* event) {
  if (auto next = nextResponder()) next->touchesEnded_withEvent(touches, event);
}
void Responder::touchesCancelled_withEvent(const TouchSet& touches, const Event* event) {
  if (auto next = nextResponder()) next->touchesCancelled_withEvent(touches, event);
}

bool Responder::becomeFirstResponder() { return canBecomeFirstResponder() && takeFirstResponder(); }

bool Responder::resignFirstResponder() {
  // The base resign never refuses; overrides may return false, which takeFirstResponder honours.
  dropFirstResponder();
  return true;
}

bool Responder::isFirstResponder() const { return firstResponderSlot().lock().get() == this; }

std::shared_ptr<Responder> Responder::currentFirstResponder() { return firstResponderSlot().lock(); }

bool Responder::takeFirstResponder() {
  auto current = firstResponderSlot().lock();
  // If this is already the first responder, the call succeeds without asking it to resign.
  if (current.get() == this) return true;
  auto me = sharedThis(this);
  if (!me) return false;  // not owned by a shared_ptr: cannot take input
  // The old holder resigns before the slot changes; if it refuses, it keeps the slot.
  if (current && !current->resignFirstResponder()) return false;
  firstResponderSlot() = me;
  return true;
}

void Responder::dropFirstResponder() {
  // Clears the slot only when this object holds it, so resigning never unseats another responder.
  if (isFirstResponder()) firstResponderSlot().reset();
}

}  // namespace platform::ui
