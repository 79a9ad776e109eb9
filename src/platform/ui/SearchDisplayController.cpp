/*
 * Runs search mode for a search bar over a contents screen. create links the controller to the
 * screen and the bar and makes a hidden results table. setActive_animated lays that table in the
 * screen's root view just below the bar, or removes it and clears the bar. Text changes show the
 * table and reload it. When the screen goes away, search ends and the navigation bar's hidden
 * state, recorded when the screen appeared, is put back.
 */
#include "platform/ui/SearchDisplayController.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

namespace platform::ui {

std::shared_ptr<SearchDisplayController> SearchDisplayController::create(const std::shared_ptr<SearchBar>& bar,
                                                                         WeakRef<ViewController> contents) {
  // The constructor is private, so create is the only way to make one.
  std::shared_ptr<SearchDisplayController> sdc(new SearchDisplayController());
  sdc->bar_ = bar;
  sdc->contents_ = std::move(contents);
  if (auto screen = sdc->contents_.lock()) {
    screen->setSearchDisplayController(sdc);
    // A screen already appearing when this is created still gets a navigation bar state to
    // restore.
    if (screen->isAppearing())
      if (auto nav = screen->navigationController()) sdc->barHiddenOnShow_ = nav->isNavigationBarHidden();
  }
  // The width and zero height are placeholders; the real frame is set on activation.
  sdc->results_ = std::make_shared<TableView>(Rect(0, 0, 320, 0), TableViewStyle::Plain);
  sdc->results_->setHidden(true);
  if (bar) bar->display_ = sdc;
  return sdc;
}

void SearchDisplayController::setActive_animated(bool active, bool) {
  auto keep = weak_from_this().lock();
  auto bar = bar_.lock();
  auto contents = contents_.lock();
  // Asking for the current state sends no delegate calls.
  if (active == active_) {
    // Already so: only make sure the table still lies in front.
    if (active && results_->superview()) results_->superview()->bringSubviewToFront(results_);
    return;
  }
  active_ = active;
  if (active) {
    if (auto d = delegate_.lock()) d->searchDisplayControllerWillBeginSearch(*this);
    if (contents) {
      auto root = contents->view();
      double top = 0;
      if (bar && bar->isDescendantOfView(root.get()))
        top = bar->convertPointToView({0, bar->bounds().height()}, root.get()).y;
      results_->setFrame({0, top, root->bounds().width(), std::max(0.0, root->bounds().height() - top)});
      root->addSubview(results_);
    }
    results_->setHidden(!bar || bar->text().empty());
    if (bar) bar->showsCancelButton = true;
  } else {
    results_->removeFromSuperview();
    results_->setHidden(true);
    if (bar) {
      bar->showsCancelButton = false;
      // setText does not notify, so ending search sends no textDidChange.
      bar->setText("");
    }
    if (auto d = delegate_.lock()) d->searchDisplayControllerDidEndSearch(*this);
  }
}

void SearchDisplayController::contentsWillAppear() {
  // While search is active, the recorded state is not overwritten.
  if (active_) return;
  auto contents = contents_.lock();
  auto nav = contents ? contents->navigationController() : nullptr;
  if (nav) barHiddenOnShow_ = nav->isNavigationBarHidden();
}

void SearchDisplayController::contentsWillDisappear() {
  if (!active_) return;
  auto keep = weak_from_this().lock();
  // Forced resign, so the bar's delegate cannot keep editing alive while search ends.
  if (auto bar = bar_.lock()) bar->forceResignFirstResponder();
  setActive_animated(false, false);
  auto contents = contents_.lock();
  auto nav = contents ? contents->navigationController() : nullptr;
  // Restores the bar only if a state was recorded at appearance.
  if (nav && barHiddenOnShow_) nav->setNavigationBarHidden(*barHiddenOnShow_, false);
}

void SearchDisplayController::searchBarBeganEditing() { setActive_animated(true, true); }

void SearchDisplayController::searchTextChanged(const std::string& text) {
  if (!active_) return;
  auto keep = weak_from_this().lock();
  // Text shows the table; empty text does not hide it here.
  if (!text.empty()) results_->setHidden(false);
  auto d = delegate_.lock();
  // Without a delegate, the table always reloads.
  if (!d || d->searchDisplayController_shouldReloadTableForSearchString(*this, text)) results_->reloadData();
}

}  // namespace platform::ui
