/*
 * Keeps a tree of layers that are drawn lazily. setNeedsDisplay marks a layer and posts at most
 * one display task, and display has the delegate draw into a cairo recording surface. render
 * paints background, contents, recording and then sublayers, displaying marked or never-drawn
 * layers first.
 */
#include "platform/graphics/Layer.h"

#include <cairo.h>

#include <algorithm>

#include "platform/core/WeakCall.h"

namespace platform {

Layer::~Layer() = default;

void Layer::dropRecording() { recording_.reset(); }

void Layer::setFrame(const Rect& r) {
  // Only a change of size redraws; moving the frame keeps the recording.
  if (r.size != frame_.size) needsDisplay_ = true;
  frame_ = r;
}

void Layer::addSublayer(const std::shared_ptr<Layer>& layer) {
  if (!layer || layer.get() == this) return;
  auto keep = layer;  // it may be moving from one of our own lists
  // Removing first means re-adding to the same parent moves the layer to the end instead of
  // listing it twice.
  keep->removeFromSuperlayer();
  keep->superlayer_ = weak_from_this();
  sublayers_.push_back(keep);
}

void Layer::removeFromSuperlayer() {
  auto parent = superlayer_.lock();
  superlayer_.reset();
  if (!parent) return;
  auto& list = parent->sublayers_;
  list.erase(std::remove_if(list.begin(), list.end(), [this](const auto& l) { return l.get() == this; }), list.end());
}

void Layer::setNeedsDisplay() {
  needsDisplay_ = true;
  if (displayPosted_) return;
  displayPosted_ = true;
  // The display pass: one posted task draws every change made before it runs.
  postToMain(weakThis(this), [](Layer& self) {
    self.displayPosted_ = false;
    self.displayIfNeeded();
  });
}

void Layer::displayIfNeeded() {
  if (needsDisplay_ || !everDisplayed_) display();
}

void Layer::display() {
  // The flags clear even without a delegate; the old recording then stays and the count does not
  // grow.
  needsDisplay_ = false;
  everDisplayed_ = true;
  auto delegate = delegate_.lock();
  if (!delegate) return;
  dropRecording();
  // At least 1x1, so a zero-sized frame still gets a valid recording.
  cairo_rectangle_t extents{0, 0, std::max(1.0, frame_.width()), std::max(1.0, frame_.height())};
  recording_.reset(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents));
  {
    const Handle<cairo_t, cairo_destroy> cr(cairo_create(recording_.get()));
    GraphicsContext ctx(cr.get());
    delegate->drawLayer_inContext(*this, ctx);
  }
  ++displayCount_;
}

void Layer::render(GraphicsContext& ctx) {
  if (hidden_ || opacity_ <= 0) return;
  displayIfNeeded();
  cairo_t* cr = ctx.cairo();
  cairo_save(cr);
  cairo_translate(cr, frame_.x(), frame_.y());
  // A group lets the layer and its sublayers fade together as one picture, instead of each
  // overlapping piece getting the alpha.
  const bool group = opacity_ < 1;
  if (group) cairo_push_group(cr);
  if (background_ && !background_->isClear()) {
    ctx.setFillColor(*background_);
    ctx.fillRect(bounds());
  }
  if (contents_) ctx.drawImage(*contents_, bounds());
  if (recording_) {
    cairo_set_source_surface(cr, recording_.get(), 0, 0);
    cairo_paint(cr);
  }
  for (auto sub : sublayers_) sub->render(ctx);
  if (group) {
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, opacity_);
  }
  cairo_restore(cr);
}

}  // namespace platform
