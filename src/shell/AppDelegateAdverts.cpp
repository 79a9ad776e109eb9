// The advert images of the launch (kept in the Caches folder in step with the
// server's advert version) and the splash of the start-page advert.
#include <algorithm>

#include "data/ConstData.h"
#include "platform/core/AppFolders.h"
#include "platform/core/Console.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"
#include "shell/AdvertFolder.h"
#include "shell/AppDelegate.h"

namespace shell {
using data::ConstData;
using platform::Console;
namespace fs = std::filesystem;

// Runs at launch after the advert folder is set. When adChanged is true, the folder is emptied and
// the images of the initPage and mainPage adverts are downloaded again. Otherwise the stored files
// are reused and only the initPage advert is read.
void AppDelegate::loadAdvertImage() {
  const bool changed = ConstData::adChanged();
  const std::string folder = ConstData::adImgPath();
  if (changed) removeAllfileInFolder(folder);
  // Read in both cases because showLaunchCover decides from _adBean whether a splash is built.
  _adBean = ConstData::advertFor("initPage");
  if (!changed) return;
  // An empty folder path counts as incomplete: with no Caches folder nothing can be stored, and
  // the version stays unrecorded.
  bool complete = !folder.empty();
  // The save call sits left of &&, so it runs even after an earlier failure and one bad advert
  // does not skip the other's images.
  if (_adBean) complete = savePictures(_adBean) && complete;
  if (auto mainPage = ConstData::advertFor("mainPage")) complete = savePictures(mainPage) && complete;
  // The version is recorded only once every image of it is stored, so that
  // a failed download is tried again at the next launch.
  if (complete && _cityMan) _cityMan->preMan().setAdVer(ConstData::serverAdVersion());
}

bool AppDelegate::savePictures(const std::shared_ptr<data::AdvertBean>& advert) {
  // An advert that is absent, not of showType "0", or without an image list has nothing to store
  // and counts as done, so it never holds back the version.
  if (!advert || advert->showType != "0" || !advert->iList) return true;
  bool all = true;
  for (const auto& image : *advert->iList) {
    // The file name comes from the server: only a plain name of the advert
    // folder is used; anything else counts as a failed download.
    auto file = image ? AdvertFolder::fileFor(image->path) : std::nullopt;
    if (!file) {
      all = false;
      continue;
    }
    Console::print("savePath = " + file->string());
    // The download is called before && all, so every image is tried even after one has failed.
    all = savePicturefromUrl_path(image->icon, *file) && all;
  }
  return all;
}

bool AppDelegate::savePicturefromUrl_path(const std::optional<std::string>& url, const fs::path& file) {
  if (!url) return false;
  auto bytes = platform::HttpClient::get(*url);
  if (!bytes) return false;
  return savePicturefromImage_path(platform::Image::fromData(*bytes), file);
}

bool AppDelegate::savePicturefromImage_path(const std::shared_ptr<platform::Image>& image, const fs::path& file) {
  if (!image) return false;
  // The image is re-encoded as PNG whatever format the server sent. Empty PNG data counts as a
  // failure instead of being written as an empty file.
  const std::string png = image->pngData();
  return !png.empty() && platform::AppFolders::writeAtomically(file, png);
}

void AppDelegate::createFileDirectories(const std::string& folder) {
  if (folder.empty()) return;
  std::error_code ec;
  // Anything already at the path, even a dangling link, is left as it is, because symlink_status
  // looks at the link itself. Errors are absorbed through ec.
  if (fs::exists(fs::symlink_status(folder, ec))) return;
  fs::create_directories(folder, ec);
}

void AppDelegate::removeAllfileInFolder(const std::string& folder) {
  std::error_code ec;
  // Only a real folder is emptied: a link in its place is not followed.
  if (folder.empty() || !fs::is_directory(fs::symlink_status(folder, ec))) return;
  std::vector<std::string> names;
  // Names are gathered first and removed afterwards, so the folder is not changed while it is
  // iterated. Sorting fixes the order of the log lines.
  for (const auto& entry : fs::directory_iterator(folder, ec)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  int count = 0;
  for (const auto& name : names) {
    const fs::path path = fs::path(folder) / name;
    // remove_all takes a link itself, never what it points to.
    fs::remove_all(path, ec);
    Console::print("removeFile" + std::to_string(++count) + " = " + path.string());
  }
  Console::print("removeFile success! ");
}

void AppDelegate::buildSplash() {
  // Called only from showLaunchCover after it has checked that the list is not empty, so the count
  // is at least 1.
  _totalCount = static_cast<int>(_adBean->iList->size());
  Console::print("totalCount = " + std::to_string(_totalCount));
  const platform::Rect bounds = window->bounds();
  _scrollView = std::make_shared<platform::ui::ScrollView>(platform::Rect(0, 0, bounds.width(), bounds.height()));
  _scrollView->setBackgroundColor(platform::Color::whiteColor());
  const double w = _scrollView->bounds().width(), h = _scrollView->bounds().height();
  // The page dots take the middle third of the width, 140 points above the bottom. On a 375×667
  // window they sit at x 125, y 527, 125 wide and 40 high.
  _pageControl = std::make_shared<platform::ui::PageControl>(platform::Rect(w / 3, h - 140, w / 3, 40));
  _pageControl->numberOfPages = _totalCount;
  loadPageViewImage();
  _launchView->addSubview(_scrollView);
  _launchView->addSubview(_pageControl);
  // The splash views are added to the launch cover, so removing the cover in nextImage or
  // inButtonDown takes the whole splash away.
  addTimer();
}

void AppDelegate::loadPageViewImage() {
  const double w = _scrollView->frame().width(), h = _scrollView->frame().height();
  for (int i = 0; i < _totalCount; ++i) {
    // Page i starts at x = w·i, so the pages lie side by side, one screen width apart.
    auto page = std::make_shared<platform::ui::ImageView>(platform::Rect(w * i, 0, w, h));
    // A null entry leaves the page without an image, and a missing file does the same through
    // imageFor's nullptr.
    if (const auto& image = (*_adBean->iList)[static_cast<size_t>(i)])
      page->setImage(AdvertFolder::imageFor(image->path));
    page->setTag(i);
    // Only the last page gets the enter button, placed right under the dots. In the 375×667
    // example it sits at y 567, 125 wide and 60 high.
    if (i == _totalCount - 1) {
      const platform::Rect dots = _pageControl->frame();
      auto enter = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom,
                                                          platform::Rect(dots.x(), dots.maxY(), dots.width(), 60));
      enter->setBackgroundColor(platform::Color::whiteColor());
      enter->setTitle_forState("进入体验", platform::ui::ControlState::Normal);
      enter->setTitleColor_forState(platform::Color::blackColor(), platform::ui::ControlState::Normal);
      enter->addTarget(this, &AppDelegate::inButtonDown, platform::ui::ControlEvent::TouchDown);
      page->addSubview(enter);
      page->setUserInteractionEnabled(true);
    }
    _scrollView->setShowsHorizontalScrollIndicator(false);
    _scrollView->addSubview(page);
  }
  // The content is as wide as all pages together, so three pages at 375 give 1125.
  _scrollView->setContentSize({w * _totalCount, 0});
  _scrollView->setPagingEnabled(true);
}

void AppDelegate::addTimer() {
  if (_timer) {
    _timer->invalidate();
    _timer.reset();
  }
  // A one-shot timer: after kSplashSeconds (10 s), nextImage removes the cover whether or not the
  // rider has tapped. Any earlier timer is invalidated first, so two never run at once.
  _timer = platform::Timer::scheduled(platform::Seconds(kSplashSeconds), false,
                                      platform::ui::weakCall(this, &AppDelegate::nextImage));
}

void AppDelegate::removeTimer() {
  if (_timer) _timer->invalidate();
}

// Removes the whole launch cover and ends the splash; it does not turn a page.
void AppDelegate::nextImage() {
  if (_launchView) _launchView->removeFromSuperview();
}

void AppDelegate::inButtonDown(platform::ui::Object*) {
  if (_launchView) _launchView->removeFromSuperview();
}

}  // namespace shell
