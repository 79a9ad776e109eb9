/*
 * Shows, hides and draws the progress overlay. shows_ counts the showings, and each delayed or
 * block-end hide captures that count when it is asked for, so it can tell whether the overlay was
 * shown again meanwhile. Static helpers add an overlay to a view and find the front one again.
 * Each showing registers the overlay with Presentation.
 */
#include "platform/ui/ProgressHUD.h"

#include <cmath>

#include "platform/core/RunLoop.h"
#include "platform/core/Thread.h"
#include "platform/ui/Presentation.h"

namespace platform::ui {

ProgressHUD::ProgressHUD(const std::shared_ptr<View>& view)
    : View(view ? Rect({0, 0}, view->bounds().size) : Rect(0, 0, 320, 568)) {
  setHidden(true);  // until shown
}

std::shared_ptr<ProgressHUD> ProgressHUD::showHUDAddedTo_animated(const std::shared_ptr<View>& view, bool animated) {
  auto hud = std::make_shared<ProgressHUD>(view);
  hud->removeFromSuperViewOnHide = true;
  // Added before show, so that show can bring it to the front of its superview.
  if (view) view->addSubview(hud);
  hud->show(animated);
  return hud;
}

bool ProgressHUD::hideHUDForView_animated(const std::shared_ptr<View>& view, bool animated) {
  if (!view) return false;
  auto subs = view->subviews();
  // Walks a copy of the subviews from the last one, the frontmost, because hide may detach the
  // overlay from view. Only the first overlay found is hidden.
  for (auto it = subs.rbegin(); it != subs.rend(); ++it)
    if (auto hud = std::dynamic_pointer_cast<ProgressHUD>(*it)) {
      hud->removeFromSuperViewOnHide = true;
      hud->hide(animated);
      return true;
    }
  return false;
}

void ProgressHUD::registerOverlay() {
  // An overlay not owned by a shared_ptr is never registered, so it never counts as visible.
  if (auto me = sharedThis(this)) Presentation::shared().overlayCreated(me);
}

void ProgressHUD::show(bool) {
  registerOverlay();
  ++shows_;
  showing_ = true;
  setHidden(false);
  if (auto sup = superview()) sup->bringSubviewToFront(sharedThis(this));
}

void ProgressHUD::hide(bool) {
  showing_ = false;
  setHidden(true);
  if (removeFromSuperViewOnHide) removeFromSuperview();
}

void ProgressHUD::hide_afterDelay(bool animated, double delay) {
  // A negative delay becomes zero. For example, if the hide is asked for at shows_ 3 and a show
  // meanwhile makes it 4, the pending hide does nothing.
  RunLoop::main().after(Seconds(std::max(0.0, delay)), weakCall(this, [animated, showing = shows_](ProgressHUD& me) {
                          if (me.shows_ == showing) me.hide(animated);
                        }));
}

void ProgressHUD::showAnimated_whileExecutingBlock_completionBlock(bool animated, std::function<void()> block,
                                                                   std::function<void()> completion) {
  auto me = sharedThis(this);
  // Without shared ownership nothing is shown and the block never runs.
  if (!me) return;
  show(animated);
  executing_ = true;
  // The overlay stays alive until its completion has run, as the block's
  // owner expects the completion even when it has left the screen.
  Thread::detachNew("ProgressHUD",
                    [me, animated, showing = shows_, block = std::move(block), completion = std::move(completion)] {
                      if (block) block();
                      RunLoop::main().post([me, animated, showing, completion] {
                        // executing_ clears before the completion runs, even when a later show
                        // keeps the overlay up.
                        me->executing_ = false;
                        if (completion) completion();
                        if (me->shows_ == showing) me->hide(animated);
                      });
                    });
}

void ProgressHUD::drawContent(GraphicsContext& ctx) {
  const double w = frame().width(), h = frame().height();
  if (dimBackground) {
    ctx.setFillColor(Color::rgba(0, 0, 0, 0.5));
    ctx.fillRect({0, 0, w, h});
  }
  platform::TextStyle text{Font::boldSystemFontOfSize(16), Color::whiteColor(),
                           TextAlignment::Center,          0,
                           LineBreakMode::WordWrapping,    false};
  const Size ts = platform::TextLayout::measure(labelText, text, 220);
  const bool spinner = mode == ProgressHUDMode::Indeterminate;
  // For example, a spinner box with a label measured at 150 by 20 is max(100, 182) = 182 wide and
  // 60 + 28 + 24 = 112 high, centred in the overlay.
  const double boxW = std::max(spinner ? 100.0 : 40.0, ts.width + 32);
  const double boxH = (spinner ? 60.0 : 0.0) + (labelText.empty() ? 0 : ts.height + 8) + 24;
  const Rect box((w - boxW) / 2, (h - boxH) / 2, boxW, boxH);
  ctx.setFillColor(Color::rgba(0, 0, 0, 0.8));
  ctx.fillRect(box);
  double y = box.y() + 12;
  if (spinner) {
    // Twelve spokes of the platform's activity indicator.
    const double cx = box.midX(), cy = y + 30;
    ctx.setLineWidth(3);
    for (int i = 0; i < 12; ++i) {
      const double a = i * M_PI / 6;
      // The spokes go round the full circle in 30-degree steps, from radius 8 to 16. Their opacity
      // rises from 0.25 at i 0 to 1 at i 11.
      ctx.setStrokeColor(Color::white(1, 0.25 + 0.75 * i / 11.0));
      ctx.beginPath();
      ctx.moveToPoint(cx + 8 * std::cos(a), cy + 8 * std::sin(a));
      ctx.addLineToPoint(cx + 16 * std::cos(a), cy + 16 * std::sin(a));
      ctx.strokePath();
    }
    y += 60;
  }
  if (!labelText.empty()) ctx.drawText(labelText, {box.x() + 8, y + 4, box.width() - 16, ts.height + 2}, text);
}

}  // namespace platform::ui
