// The home screen's advert banner: the pages of the home-page advert, turned
// by a repeating timer of the advert's delay, a page indicator that follows
// the offset, and a tap that opens the page's link outside the app.
#include "data/ConstData.h"
#include "platform/core/Console.h"
#include "platform/net/UrlOpener.h"
#include "shell/AdvertFolder.h"
#include "shell/rootViewController.h"

namespace shell {
using data::ConstData;
namespace ui = platform::ui;

// _totalCount comes from the advert's image count, at least 1 even with no advert, and both the
// page control and the pages are built from it.
void rootViewController::setUpBanner() {
  _adImageViews.emplace();
  _tapGR = std::make_shared<ui::TapGestureRecognizer>(ui::targetAction(this, &rootViewController::adImageTouch));
  _adBean = ConstData::advertFor("mainPage");
  if (_adBean && _adBean->iList) {
    _totalCount = std::max(1, static_cast<int>(_adBean->iList->size()));
    platform::Console::print("totalCount = " + std::to_string(_totalCount));
  }
  const double W = view()->bounds().width(), H = view()->bounds().height();
  _scrollView = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, W, H * 0.5 - 20));
  _scrollView->setBackgroundColor(platform::Color::clearColor());
  _scrollView->setDelegate(this);
  const double Wb = _scrollView->bounds().width(), Hb = _scrollView->bounds().height();
  // Example: a 320 by 264 scroll view gets its page control at x 40 and y 184, 240 wide and 40
  // high.
  _pageControl = std::make_shared<ui::PageControl>(ui::Rect(40, Hb - 80, Wb - 80, 40));
  _pageControl->numberOfPages = _totalCount;
  loadPageViewImage();
  _scrollView->setUserInteractionEnabled(true);
  _scrollView->addGestureRecognizer(_tapGR);
  view()->addSubview(_scrollView);
  view()->addSubview(_pageControl);
}

void rootViewController::loadPageViewImage() {
  const double w = _scrollView->frame().width(), h = _scrollView->frame().height();
  if (_adImageViews) _adImageViews->clear();
  // Page i starts at x w*i, so with w 320 page 2 starts at 640. Page 0 first gets "qlmain", which
  // the advert's own image replaces; only pages with an advert image go into _adImageViews.
  for (int i = 0; i < _totalCount; ++i) {
    auto page = std::make_shared<ui::ImageView>(ui::Rect(w * i, 0, w, h));
    if (i == 0) page->setImage(platform::Image::named("qlmain"));
    if (_adBean && _adBean->iList && i < static_cast<int>(_adBean->iList->size())) {
      const auto& image = (*_adBean->iList)[static_cast<size_t>(i)];
      page->setImage(image ? AdvertFolder::imageFor(image->path) : nullptr);
      page->setTag(i);
      if (_adImageViews) _adImageViews->push_back(page);
    }
    _scrollView->setShowsHorizontalScrollIndicator(false);
    _scrollView->addSubview(page);
  }
  // The content is _totalCount pages wide, and paging makes scrolling stop on each page.
  _scrollView->setContentSize({w * _totalCount, 0});
  _scrollView->setPagingEnabled(true);
  addTimer();
}

void rootViewController::addTimer() {
  // Any running timer is invalidated first, so repeated calls never leave two timers turning the
  // pages.
  if (_timer) {
    _timer->invalidate();
    _timer.reset();
  }
  // Only a delay above zero turns the pages: a zero or negative delay from
  // the server would make a timer that never waits.
  if (!_adBean || _adBean->delay <= 0) return;
  _timer = platform::Timer::scheduled(platform::Seconds(static_cast<double>(_adBean->delay)), true,
                                      ui::weakCall(this, &rootViewController::nextImage));
}

void rootViewController::removeTimer() {
  if (_timer) _timer->invalidate();
}

void rootViewController::nextImage() {
  const int page = _pageControl->currentPage;
  // Wraps from the last page back to the first: with 3 pages, page 2 goes to 0.
  const int next = page >= _totalCount - 1 ? 0 : page + 1;
  _scrollView->setContentOffset({next * _scrollView->frame().width(), 0}, false);
}

void rootViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  if (&scrollView != _scrollView.get()) return;
  const double w = _scrollView->frame().width();
  if (w <= 0) return;
  // Rounds to the nearest page: with w 320 and offset 500, (500 + 160) / 320 = 2.06 gives page 2.
  _pageControl->currentPage = static_cast<int>((scrollView.contentOffset().x + w * 0.5) / w);
}

void rootViewController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
  // Dragging stops the timer so it does not turn the page under the finger; the end of the drag
  // starts a fresh one.
  if (&scrollView == _scrollView.get()) removeTimer();
}

void rootViewController::scrollViewDidEndDragging_willDecelerate(ui::ScrollView& scrollView, bool) {
  if (&scrollView == _scrollView.get()) addTimer();
}

void rootViewController::adImageTouch(ui::Object*) {
  const int page = _pageControl->currentPage;
  // A tap on a page with no advert image, or an image with no link, does nothing.
  if (!_adBean || !_adBean->iList || page < 0 || page >= static_cast<int>(_adBean->iList->size())) return;
  const auto& image = (*_adBean->iList)[static_cast<size_t>(page)];
  if (!image || !image->webURL || image->webURL->empty()) return;
  platform::Console::print("adImageTouch" + std::to_string(page) + ":" + *image->webURL);
  platform::UrlOpener::openURL(*image->webURL);
}

}  // namespace shell
