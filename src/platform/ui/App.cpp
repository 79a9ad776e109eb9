/*
 * Drives the window the way fingers and a keyboard would, and reads it back as text or a picture.
 * A gesture runs a layout pass, hit-tests the window point and hands synthetic Touch and Event
 * values through deliverTap or drag to the hit view, its enclosing scroll view and gesture
 * recognisers. Most actions end with another layout pass, so the next query sees their effect.
 * Keys go to the first responder when it is a TextInput, and alerts are answered through the
 * shared Presentation registry.
 */
#include "platform/ui/App.h"

#include <sstream>

#include "platform/ui/CollectionView.h"
#include "platform/ui/Control.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Presentation.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Window.h"

namespace platform::ui {

namespace {
std::shared_ptr<ScrollView> enclosingScrollView(const View& v) {
  for (auto p = v.superview(); p; p = p->superview())
    if (auto sv = std::dynamic_pointer_cast<ScrollView>(p)) return sv;
  return nullptr;
}
}  // namespace

// Clears the registry and any first responder left from before, so a new run starts without stray
// alerts or keyboard focus.
App::App(std::shared_ptr<ViewController> root) : window_(std::make_shared<Window>()) {
  Presentation::shared().reset();
  if (auto first = Responder::currentFirstResponder()) first->forceResignFirstResponder();
  window_->setRootViewController(root);
  window_->makeKeyAndVisible();
  layout();
}

App::App(std::shared_ptr<Window> window) : window_(std::move(window)) { layout(); }

// Both constructors end here, so even an App made around an existing window empties the registry
// and drops focus when it goes.
App::~App() {
  if (auto first = Responder::currentFirstResponder()) first->forceResignFirstResponder();
  Presentation::shared().reset();
}

std::shared_ptr<ViewController> App::rootViewController() const { return window_->rootViewController(); }

std::shared_ptr<NavigationController> App::navigationController() const {
  return std::dynamic_pointer_cast<NavigationController>(rootViewController());
}

std::shared_ptr<ViewController> App::topViewController() const {
  auto nav = navigationController();
  return nav ? nav->topViewController() : rootViewController();
}

std::shared_ptr<ViewController> App::visibleViewController() const {
  auto top = topViewController();
  if (auto tabs = std::dynamic_pointer_cast<TabBarController>(top))
    if (auto sel = tabs->selectedViewController()) return sel;
  return top;
}

void App::layout() { window_->layoutIfNeeded(); }

// Sends one touch through began and then ended or cancelled to a single target, telling at most
// one gesture recogniser.
void App::deliverTap(const std::shared_ptr<View>& hit, Point p, bool longPress) {
  Touch touch{p, hit, 1, Touch::Phase::Began};
  Event event;
  event.allTouches = {touch};

  // Recognisers of the hit view and its ancestors, deepest first; a
  // control keeps its own taps from the recognisers of its superviews.
  std::shared_ptr<GestureRecognizer> chosen;
  const bool hitIsControl = dynamic_cast<Control*>(hit.get()) != nullptr;
  for (auto v = hit; v && !chosen; v = v->superview()) {
    if (hitIsControl && v != hit) break;
    for (auto& g : v->gestureRecognizers()) {
      // The first recogniser of the matching kind whose shouldReceive accepts the touch wins; a
      // long press never picks a tap recogniser.
      const bool kindMatches = longPress ? dynamic_cast<LongPressGestureRecognizer*>(g.get()) != nullptr
                                         : dynamic_cast<TapGestureRecognizer*>(g.get()) != nullptr;
      if (kindMatches && g->shouldReceive(touch)) {
        chosen = g;
        break;
      }
    }
  }

  std::shared_ptr<Responder> target = hit;
  // When the enclosing scroll view refuses to let the content view begin the touch, the scroll
  // view itself gets all the touch calls.
  if (auto sv = enclosingScrollView(*hit);
      sv && !sv->touchesShouldBegin_withEvent_inContentView(event.allTouches, &event, *hit))
    target = sv;

  target->touchesBegan_withEvent(event.allTouches, &event);
  if (chosen) {
    // Only a long-press recogniser hears Began; a tap recogniser hears just Ended.
    if (longPress) chosen->recognize(touch, GestureRecognizer::State::Began);
    touch.phase = Touch::Phase::Ended;
    event.allTouches = {touch};
    // A recogniser that cancels touches in its view turns the target's ending into a cancel, so
    // the target does not also act on the tap; the recogniser hears Ended either way.
    if (chosen->cancelsTouchesInView()) {
      touch.phase = Touch::Phase::Cancelled;
      event.allTouches = {touch};
      target->touchesCancelled_withEvent(event.allTouches, &event);
    } else {
      target->touchesEnded_withEvent(event.allTouches, &event);
    }
    chosen->recognize(touch, GestureRecognizer::State::Ended);
  } else {
    touch.phase = Touch::Phase::Ended;
    event.allTouches = {touch};
    target->touchesEnded_withEvent(event.allTouches, &event);
  }
}

std::shared_ptr<View> App::tap(Point p) {
  layout();
  auto hit = window_->hitTest(window_->pointFromSuperview(p));
  if (hit) deliverTap(hit, p, false);
  layout();
  return hit;
}

std::shared_ptr<View> App::longPress(Point p, double seconds) {
  layout();
  auto hit = window_->hitTest(window_->pointFromSuperview(p));
  // Presses shorter than half a second are delivered as plain taps, e.g. longPress(p, 0.3) acts
  // like tap(p).
  if (hit) deliverTap(hit, p, seconds >= 0.5);
  layout();
  return hit;
}

bool App::tapView(const std::shared_ptr<View>& view) {
  layout();
  // The centre is hit-tested back from window coordinates, and a hit view that is not a descendant
  // of the view means something covers that centre, e.g. an overlay above a button.
  if (!view || !view->isVisibleOnScreen() || view->window() != window_.get()) return false;
  const Point p = view->convertPointToWindow({view->bounds().midX(), view->bounds().midY()});
  auto hit = window_->hitTest(window_->pointFromSuperview(p));
  if (!hit || !hit->isDescendantOfView(view.get())) return false;
  deliverTap(hit, p, false);
  layout();
  return true;
}

bool App::tapRow(TableView& table, const IndexPath& ip) {
  layout();
  // Out-of-range indexes answer false before any scrolling, so the table is never asked for a row
  // its sections lack.
  if (ip.section < 0 || ip.section >= table.numberOfSections() || ip.row < 0 ||
      ip.row >= table.numberOfRowsInSection(ip.section))
    return false;
  table.scrollToRowAtIndexPath_atScrollPosition_animated(ip, TableViewScrollPosition::None, false);
  auto cell = table.cellForRowAtIndexPath(ip);
  return cell && tapView(cell);
}

bool App::tapItem(CollectionView& cv, const IndexPath& ip) {
  layout();
  // No range check or scrolling here, unlike tapRow: a null cell simply answers false.
  auto cell = cv.cellForItemAtIndexPath(ip);
  return cell && tapView(cell);
}

// The hit view always gets began. When nothing can scroll, it also gets moved and ended at the end
// point; otherwise a content view other than the scroll view is cancelled and the scroll view
// applies the translation, e.g. from (10, 20) by (0, -100) ends at (10, -80).
void App::drag(Point from, Point translation) {
  layout();
  auto hit = window_->hitTest(window_->pointFromSuperview(from));
  if (!hit) return;
  auto sv = std::dynamic_pointer_cast<ScrollView>(hit);
  if (!sv) sv = enclosingScrollView(*hit);
  Touch touch{from, hit, 1, Touch::Phase::Began};
  Event event;
  event.allTouches = {touch};
  hit->touchesBegan_withEvent(event.allTouches, &event);
  const Point to{from.x + translation.x, from.y + translation.y};
  if (!sv || !sv->isScrollEnabled() || (hit != sv && !sv->touchesShouldCancelInContentView(*hit))) {
    // Nothing scrolls: the content view keeps the touch to its end.
    touch = {to, hit, 1, Touch::Phase::Moved};
    event.allTouches = {touch};
    hit->touchesMoved_withEvent(event.allTouches, &event);
    touch.phase = Touch::Phase::Ended;
    event.allTouches = {touch};
    hit->touchesEnded_withEvent(event.allTouches, &event);
    layout();
    return;
  }
  if (hit != sv) {
    touch.phase = Touch::Phase::Cancelled;
    event.allTouches = {touch};
    hit->touchesCancelled_withEvent(event.allTouches, &event);
  }
  sv->drag(translation);
  layout();
}

void App::touchDown(Control& control) {
  const Point p = control.convertPointToWindow({control.bounds().midX(), control.bounds().midY()});
  Touch touch{p, sharedThis(&control), 1, Touch::Phase::Began};
  Event event{0, {touch}};
  control.touchesBegan_withEvent(event.allTouches, &event);
}

void App::touchUp(Control& control, bool inside) {
  // An outside release lands 100 points beyond the bottom-right of bounds, e.g. bounds of 80 by 40
  // at the origin give (180, 140) before conversion.
  const Point p = inside ? control.convertPointToWindow({control.bounds().midX(), control.bounds().midY()})
                         : control.convertPointToWindow({control.bounds().maxX() + 100, control.bounds().maxY() + 100});
  Touch touch{p, sharedThis(&control), 1, Touch::Phase::Ended};
  Event event{0, {touch}};
  control.touchesEnded_withEvent(event.allTouches, &event);
  layout();
}

bool App::typeText(const std::string& text) {
  auto first = Responder::currentFirstResponder();
  auto input = std::dynamic_pointer_cast<TextInput>(first);
  if (!input) return false;
  // One key per UTF-8 character, as a keyboard sends them.
  size_t i = 0;
  while (i < text.size()) {
    size_t n = 1;
    // The lead byte fixes the length: 0xF0 and above four bytes, 0xE0 three, 0xC0 two, else one,
    // so "é" (C3 A9) is one two-byte key. A stray continuation byte goes as a one-byte key, and a
    // sequence cut off at the end goes as what remains, since substr stops at the string's end.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0xF0)
      n = 4;
    else if (c >= 0xE0)
      n = 3;
    else if (c >= 0xC0)
      n = 2;
    input->insertText(text.substr(i, n));
    i += n;
  }
  layout();
  return true;
}

bool App::deleteBackward(int count) {
  auto input = std::dynamic_pointer_cast<TextInput>(Responder::currentFirstResponder());
  if (!input) return false;
  // A count of zero or less presses nothing, yet still answers true when a text input is focused.
  for (int i = 0; i < count; ++i) input->deleteBackward();
  layout();
  return true;
}

bool App::pressReturnKey() {
  auto input = std::dynamic_pointer_cast<TextInput>(Responder::currentFirstResponder());
  if (!input) return false;
  input->pressReturnKey();
  layout();
  return true;
}

bool App::pressAlertButton(int index) {
  const bool ok = Presentation::shared().pressAlertButton(index);
  layout();
  return ok;
}

bool App::pressAlertButton(const std::string& title) {
  const bool ok = Presentation::shared().pressAlertButton(title);
  layout();
  return ok;
}

bool App::goBack() {
  auto nav = navigationController();
  // Back leaves a pushed screen; a root screen's left button (if any) is
  // one of its own actions, not a way back.
  if (!nav || nav->viewControllers().size() < 2) return false;
  auto item = nav->topViewController()->navigationItem();
  bool acted = false;
  // A left button takes precedence over popping and counts as acting whatever it does; with the
  // back button hidden and no left button, nothing happens.
  if (item->leftBarButtonItem) {
    item->leftBarButtonItem->press();
    acted = true;
  } else if (!item->hidesBackButton) {
    acted = nav->popViewControllerAnimated(true) != nullptr;
  }
  layout();
  return acted;
}

bool App::selectTab(int index) {
  auto tabs = std::dynamic_pointer_cast<TabBarController>(topViewController());
  if (!tabs) return false;
  const bool ok = tabs->selectTabAsRider(index);
  layout();
  return ok;
}

std::string App::outline() { return Renderer::outline(*window_); }

std::vector<std::string> App::linesContaining(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(outline());
  // Each matching line is kept whole; an empty text matches every line.
  for (std::string line; std::getline(in, line);)
    if (line.find(text) != std::string::npos) out.push_back(line);
  return out;
}

bool App::writeSnapshot(const std::filesystem::path& path) { return Renderer::writePNG(*window_, path, 2); }

}  // namespace platform::ui
