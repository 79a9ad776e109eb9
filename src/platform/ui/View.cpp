/*
 * Implements the view tree: geometry, ownership of subviews, hit testing, coordinate conversion
 * between views, layout, and ending editing within a tree. Subviews are held strongly and their
 * superview weakly, so every tree change guards the objects it touches with a local strong
 * reference. Conversion passes through window coordinates: a point goes up the chain to the root,
 * then down to the target. Most mutators assert that they run on the main thread.
 */
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>

#include "platform/core/RunLoop.h"
#include "platform/core/ThreadCheck.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace platform::ui {

View::View(const Rect& frame) : frame_(frame) {}

View::~View() {
  // Subviews may outlive this view through other owners, so their link to it is cleared.
  for (auto& sub : subviews_) sub->superview_.reset();
}

void View::setFrame(const Rect& frame) {
  BUSRIDER_MAIN_THREAD_ONLY();
  // boundsSizeChanged fires only when the size changes. A pure move does not trigger it.
  const bool resized = frame.size != frame_.size;
  frame_ = frame;
  if (layer_) layer_->setFrame(Rect({0, 0}, frame_.size));
  if (resized) boundsSizeChanged();
}

void View::setBounds(const Rect& bounds) {
  BUSRIDER_MAIN_THREAD_ONLY();
  boundsOrigin_ = bounds.origin;
  // Example: frame (10,10,100,100) with bounds size 50x50 gives frame (35,35,50,50), because the
  // centre stays at (60,60).
  if (bounds.size != frame_.size) {
    // The size changes about the centre, as on the phone.
    const Point c = frame_.center();
    setFrame({c.x - bounds.width() / 2, c.y - bounds.height() / 2, bounds.width(), bounds.height()});
  }
}

void View::setCenter(Point c) { frame_.origin = {c.x - frame_.width() / 2, c.y - frame_.height() / 2}; }

void View::addSubview(const std::shared_ptr<View>& view) { insertSubview_atIndex(view, subviews_.size()); }

void View::insertSubview_atIndex(const std::shared_ptr<View>& view, size_t index) {
  BUSRIDER_MAIN_THREAD_ONLY();
  if (!view || view.get() == this || isDescendantOfView(view.get())) return;  // no cycles
  // The argument may be the very pointer stored in the old parent's list; the copy keeps the view
  // alive through the erase below.
  auto keep = view;
  if (keep->superview().get() == this) {
    auto it = std::find(subviews_.begin(), subviews_.end(), keep);
    const size_t at = static_cast<size_t>(it - subviews_.begin());
    subviews_.erase(it);
    // Erasing shifts later indices: moving the first of four views to index 4 erases it at 0, then
    // inserts it at 3, which is the end.
    if (index > at) --index;
  } else {
    keep->removeFromSuperview();
  }
  index = std::min(index, subviews_.size());
  subviews_.insert(subviews_.begin() + static_cast<long>(index), keep);
  keep->superview_ = sharedThis(this);
}

void View::removeFromSuperview() {
  BUSRIDER_MAIN_THREAD_ONLY();
  auto parent = superview_.lock();
  superview_.reset();
  if (!parent) return;
  // The parent's list may hold the only owner; without this copy, the erase would destroy the view
  // while it still runs.
  auto keep = sharedThis(this);  // may be the last owner
  auto& list = parent->subviews_;
  list.erase(std::remove_if(list.begin(), list.end(), [this](const auto& v) { return v.get() == this; }), list.end());
}

void View::bringSubviewToFront(const std::shared_ptr<View>& view) {
  BUSRIDER_MAIN_THREAD_ONLY();
  if (view && view->superview().get() == this) insertSubview_atIndex(view, subviews_.size());
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view) {
  BUSRIDER_MAIN_THREAD_ONLY();
  if (view && view->superview().get() == this) insertSubview_atIndex(view, 0);
}

std::shared_ptr<View> View::viewWithTag(int tag) {
  if (tag_ == tag) return sharedThis(this);
  for (auto& sub : subviews_)
    if (auto found = sub->viewWithTag(tag)) return found;
  return nullptr;
}

bool View::isDescendantOfView(const View* view) const {
  // The walk starts at this view, so a view counts as a descendant of itself, which also blocks
  // adding a view to itself.
  for (const View* v = this; v; v = v->superview_.lock().get())
    if (v == view) return true;
  return false;
}

Window* View::window() const {
  const View* v = this;
  while (auto parent = v->superview_.lock()) v = parent.get();
  // The cast gives nullptr when the root of the tree is not a Window.
  return dynamic_cast<Window*>(const_cast<View*>(v));
}

std::shared_ptr<Layer> View::layer() {
  // Created only on first request, sized to the bounds at origin 0.
  if (!layer_) layer_ = std::make_shared<Layer>(Rect({0, 0}, frame_.size));
  return layer_;
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& g) {
  BUSRIDER_MAIN_THREAD_ONLY();
  if (!g) return;
  // A recognizer belongs to one view: it is taken from its previous view first, and adding it
  // twice to this view keeps one entry.
  if (auto old = g->view(); old && old.get() != this) old->removeGestureRecognizer(g.get());
  if (std::find(recognizers_.begin(), recognizers_.end(), g) == recognizers_.end()) recognizers_.push_back(g);
  g->view_ = sharedThis(this);
}

void View::removeGestureRecognizer(const GestureRecognizer* g) {
  recognizers_.erase(
      std::remove_if(recognizers_.begin(), recognizers_.end(), [g](const auto& r) { return r.get() == g; }),
      recognizers_.end());
}

std::shared_ptr<Responder> View::nextResponder() const {
  // A controller's root view hands events to the controller before its superview.
  if (auto vc = controller_.lock()) return vc;
  return superview_.lock();
}

bool View::pointInside(Point p) const { return bounds().contains(p); }

std::shared_ptr<View> View::hitTest(Point p) {
  // A hidden view, a view with alpha below kHiddenAlpha, or a view with interaction off hides its
  // whole subtree from touches.
  if (!isShown() || !interaction_) return nullptr;
  if (!pointInside(p)) return nullptr;
  // Reverse order tests the front-most subview first, so overlapping siblings resolve to the one
  // drawn on top.
  for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
    auto sub = *it;  // a touch handler may change the tree later; keep it
    if (auto hit = sub->hitTest(sub->pointFromSuperview(p))) return hit;
  }
  return sharedThis(this);
}

Point View::rotatedAboutCentre(Point p, double angle) const {
  if (transform_.isIdentity()) return p;
  const double cx = frame_.width() / 2, cy = frame_.height() / 2;
  const double dx = p.x - cx, dy = p.y - cy, c = std::cos(angle), s = std::sin(angle);
  return {cx + dx * c - dy * s, cy + dx * s + dy * c};
}

Point View::pointFromSuperview(Point p) const {
  // Example without rotation: frame origin (20,30) and bounds origin (0,100) turn the superview
  // point (25,40) into (5,110).
  const Point q = rotatedAboutCentre({p.x - frame_.x(), p.y - frame_.y()}, -transform_.rotation);
  return {q.x + boundsOrigin_.x, q.y + boundsOrigin_.y};
}

Point View::pointToSuperview(Point p) const {
  const Point q = rotatedAboutCentre({p.x - boundsOrigin_.x, p.y - boundsOrigin_.y}, transform_.rotation);
  return {q.x + frame_.x(), q.y + frame_.y()};
}

Point View::convertPointToWindow(Point p) const {
  const View* v = this;
  while (auto parent = v->superview_.lock()) {
    p = v->pointToSuperview(p);
    v = parent.get();
  }
  // The root (the window) has its own frame too.
  return v->pointToSuperview(p);
}

Point View::convertPointFromWindow(Point p) const {
  std::vector<const View*> chain;
  for (const View* v = this; v; v = v->superview_.lock().get()) chain.push_back(v);
  // The chain runs from this view up to the root and is applied root first, the reverse of
  // convertPointToWindow.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = (*it)->pointFromSuperview(p);
  return p;
}

Point View::convertPointToView(Point p, const View* to) const {
  const Point w = convertPointToWindow(p);
  return to ? to->convertPointFromWindow(w) : w;
}

Point View::convertPointFromView(Point p, const View* from) const {
  const Point w = from ? from->convertPointToWindow(p) : p;
  return convertPointFromWindow(w);
}

Rect View::convertRectToView(const Rect& r, const View* to) const {
  const Point o = convertPointToView(r.origin, to);
  // Only the origin is converted; the size is copied as it is.
  return {o, r.size};
}

void View::layoutIfNeeded() {
  BUSRIDER_MAIN_THREAD_ONLY();
  layoutSubviews();
  // Layout may add or remove subviews, so iteration uses a copy. Subviews removed by an earlier
  // child's layout are skipped below.
  auto subs = subviews_;  // layout may add or remove subviews
  for (auto& sub : subs)
    if (sub->superview().get() == this) sub->layoutIfNeeded();
}

void View::sizeToFit() {
  // Asks with a zero size and keeps the origin.
  const Size s = sizeThatFits({0, 0});
  setFrame({frame_.origin, s});
}

bool View::endEditing(bool force) {
  auto first = currentFirstResponder();
  auto view = std::dynamic_pointer_cast<View>(first);
  // Returns true when no view in this tree is first responder, since nothing needs to end.
  if (!view || !view->isDescendantOfView(this)) return true;
  if (force) {
    view->forceResignFirstResponder();
    return true;
  }
  // The field's delegate may refuse, giving false.
  return view->resignFirstResponder();
}

void View::drawContent(GraphicsContext&) {}

bool View::isVisibleOnScreen() const {
  const View* v = this;
  for (;;) {
    if (!v->isShown()) return false;
    auto parent = v->superview_.lock();
    // A shown chain still counts as off screen unless its root is a Window.
    if (!parent) return dynamic_cast<const Window*>(v) != nullptr;
    v = parent.get();
  }
}

void View::animateWithDuration(double seconds, const std::function<void()>& animations,
                               std::function<void(bool)> completion) {
  if (animations) animations();
  // The completion always receives true. A negative duration is clamped to an immediate run on the
  // run loop.
  if (completion) RunLoop::main().after(Seconds(std::max(0.0, seconds)), [completion] { completion(true); });
}

}  // namespace platform::ui
