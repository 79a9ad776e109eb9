/*
 * Rebuilds the bar's content at each layout from the navigation controller's top screen. It shows
 * the left item or else a back button, the right item, and the title view or else the shared title
 * label. Items are placed by their current frame sizes and centred vertically. The views chosen
 * are recorded in placed_, so the next pass removes only the views it put there.
 */
#include "platform/ui/NavigationBar.h"

#include <algorithm>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

namespace platform::ui {

NavigationBar::NavigationBar(std::weak_ptr<NavigationController> owner)
    : owner_(std::move(owner)), titleLabel_(std::make_shared<Label>()) {
  setBackgroundColor(Color::rgb255(247, 247, 247));
  titleLabel_->setFont(Font::boldSystemFontOfSize(17));
  titleLabel_->setTextAlignment(TextAlignment::Center);
}

void NavigationBar::layoutSubviews() {
  auto nav = owner_.lock();
  // Without a living owner the bar keeps whatever subviews it has.
  if (!nav) return;
  auto top = nav->topViewController();
  std::vector<std::shared_ptr<View>> wanted;
  const double w = frame().width(), h = frame().height();
  // A fresh back button is made on each pass that needs one; the old one is dropped here.
  back_.reset();
  if (top) {
    auto item = top->navigationItem();
    if (item->leftBarButtonItem) {
      auto v = item->leftBarButtonItem->barView();
      Size s = v->frame().size;
      // An item view with no width yet gets 60×30.
      if (s.width <= 0) s = {60, 30};
      v->setFrame({8, (h - s.height) / 2, s.width, s.height});
      wanted.push_back(v);
    } else if (nav->viewControllers().size() >= 2 && !item->hidesBackButton) {
      auto below = nav->viewControllers()[nav->viewControllers().size() - 2];
      // The back title comes from the screen below: its back item's title, else its navigation
      // item's title, else its own title.
      std::string title = below->navigationItem()->backBarButtonItem
                              ? below->navigationItem()->backBarButtonItem->title()
                          : below->navigationItem()->title ? *below->navigationItem()->title
                                                           : below->title();
      // The app speaks Chinese throughout; an untitled screen below gives "返回".
      if (title.empty()) title = "返回";
      back_ = std::make_shared<Button>(ButtonType::System, Rect(4, (h - 30) / 2, 90, 30));
      back_->setTitle_forState("‹ " + title, ControlState::Normal);
      back_->titleLabel()->setTextAlignment(TextAlignment::Left);
      std::weak_ptr<NavigationController> weakNav = nav;
      back_->addTarget(
          [weakNav](Object*) {
            // Holds the controller weakly, so the button does not keep it alive.
            if (auto n = weakNav.lock()) n->popViewControllerAnimated(true);
          },
          ControlEvent::TouchUpInside);
      wanted.push_back(back_);
    }
    if (item->rightBarButtonItem) {
      auto v = item->rightBarButtonItem->barView();
      Size s = v->frame().size;
      if (s.width <= 0) s = {60, 30};
      v->setFrame({w - 8 - s.width, (h - s.height) / 2, s.width, s.height});
      wanted.push_back(v);
    }
    if (item->titleView) {
      const Size s = item->titleView->frame().size;
      item->titleView->setFrame({(w - s.width) / 2, (h - s.height) / 2, s.width, s.height});
      wanted.push_back(item->titleView);
    } else {
      titleLabel_->setText(item->title ? *item->title : top->title());
      // Leaves 70 points on each side for the bar items; on a 320-point bar the title is 180 wide.
      titleLabel_->setFrame({70, 0, w - 140, h});
      wanted.push_back(titleLabel_);
    }
  }
  // Only the views this bar placed itself go; others that a screen added to
  // the bar (a progress bar along its bottom edge) stay.
  for (auto& old : placed_)
    if (std::find(wanted.begin(), wanted.end(), old) == wanted.end() && old->superview().get() == this)
      old->removeFromSuperview();
  for (auto& v : wanted)
    if (v->superview().get() != this) addSubview(v);
  placed_ = wanted;
}

void NavigationBar::drawContent(GraphicsContext& ctx) {
  ctx.setFillColor(Color::rgb255(178, 178, 178));
  // A half-point grey rule along the bottom edge.
  ctx.fillRect({0, frame().height() - 0.5, frame().width(), 0.5});
}

}  // namespace platform::ui
