/*
 * Records where and in what state a touch was recognised, then fires each action with the
 * recogniser as sender. shouldReceive gates delivery on enabled and the delegate, and says yes
 * when there is no delegate.
 */
#include "platform/ui/GestureRecognizer.h"

#include "platform/ui/View.h"

namespace platform::ui {

Point GestureRecognizer::locationInView(const View* v) const {
  return v ? v->convertPointFromWindow(windowLocation_) : windowLocation_;
}

bool GestureRecognizer::shouldReceive(const Touch& touch) {
  if (!enabled_) return false;
  auto d = delegate_.lock();
  return !d || d->gestureRecognizer_shouldReceiveTouch(*this, touch);
}

void GestureRecognizer::recognize(const Touch& touch, State state) {
  auto keep = weak_from_this().lock();  // an action may remove us from our view
  windowLocation_ = touch.windowLocation;
  state_ = state;
  auto actions = actions_;
  for (auto& a : actions) a(this);
  // A finished gesture returns to Possible after its actions run, so they see the final state but
  // the next touch starts afresh.
  if (state == State::Ended || state == State::Cancelled || state == State::Failed) state_ = State::Possible;
}

}  // namespace platform::ui
