// The direction chooser of the line detail container: its views, its
// handlers and the direction switch.
#include "lines/LineDetailTab.h"
#include "lines/LineTabBarCtrl.h"
#include "platform/core/Console.h"
#include "platform/graphics/Bundle.h"
#include "platform/ui/NavigationController.h"

namespace lines {

using namespace platform::ui;

namespace {

// "first-last" of a direction with two stops or more; none with fewer.
std::optional<std::string> directionTitle(const data::LineBean& line) {
  if (line.stations.size() < 2) return std::nullopt;
  return line.beginStation.value_or("") + "-" + line.endStation.value_or("");
}

std::shared_ptr<Button> directionButton(const platform::Rect& frame, const data::LineBean& line) {
  auto button = std::make_shared<Button>(ButtonType::Custom, frame);
  button->setTitle_forState(directionTitle(line), ControlState::Normal);
  button->titleLabel()->setFont(platform::Font::fontWithName("HelveticaNeue", 12));
  // Long stop names take a second line rather than being cut after a few words.
  button->titleLabel()->setNumberOfLines(2);
  return button;
}

}  // namespace

void LineTabBarCtrl::InitMaskView() {
  auto nav = navigationController();
  if (auto path = platform::Bundle::pathForResource("pop_layout_bg.9", "png"))
    _alertImg = platform::Image::fromFile(*path);
  // The chooser needs its picture and the navigation controller it covers.
  if (!nav || !_alertImg) return;
  const double w = view()->bounds().width(), h = view()->bounds().height();
  const double navH = nav->navigationBar()->bounds().height();
  const double imgW = _alertImg->size().width, imgH = _alertImg->size().height;

  _imgView = std::make_shared<ImageView>(platform::Rect(w / 2 - imgW / 2, navH, imgW, imgH));
  _imgView->setImage(_alertImg);
  auto heading = std::make_shared<Label>(platform::Rect(0, imgH / 4 - 10, imgW, imgH / 4));
  heading->setTextColor(platform::Color::blueColor());
  heading->setFont(platform::Font::fontWithName("HelveticaNeue", 12));
  heading->setTextAlignment(platform::TextAlignment::Center);
  heading->setText("选择上下行");
  _imgView->addSubview(heading);

  _buttonUp = directionButton({w / 2 - imgW / 2 + 10, navH + imgH / 2 - 5, imgW - 20, imgH / 4}, _line0);
  _buttonUp->addTarget(this, &LineTabBarCtrl::XiaXingClick, ControlEvent::TouchDown);
  _buttonDown = directionButton({w / 2 - imgW / 2 + 10, navH + 3 * imgH / 4 - 5, imgW - 20, imgH / 4}, _line1);
  _buttonDown->addTarget(this, &LineTabBarCtrl::ShangXingClick, ControlEvent::TouchDown);

  _tapGesture = std::make_shared<TapGestureRecognizer>();
  _tapGesture->addTarget(this, &LineTabBarCtrl::viewClick);
  _tapGesture->setDelegate(this);

  // On the navigation controller's view, so that it covers the bar as well.
  _maskView = std::make_shared<View>(platform::Rect(0, h, w, h));
  _maskView->setBackgroundColor(platform::Color::clearColor());
  nav->view()->addSubview(_maskView);
  _maskView->addGestureRecognizer(_tapGesture);
  _maskView->addSubview(_imgView);
  _maskView->addSubview(_buttonDown);
  _maskView->addSubview(_buttonUp);
  _bMask = false;
}

void LineTabBarCtrl::moveMask(const platform::Rect& frame, bool shown) {
  if (!_maskView) return;
  _maskView->setFrame(frame);
  // Screens pushed since it was built put the navigation bar over it.
  if (shown)
    if (auto parent = _maskView->superview()) parent->bringSubviewToFront(_maskView);
  _bMask = shown;
}

void LineTabBarCtrl::showMaskView() {
  const auto b = view()->bounds();
  moveMask({0, 0, b.width(), b.height()}, true);
}

void LineTabBarCtrl::LableClick(Object*) {
  showMaskView();
  platform::Console::print("LineTableBarCtrl: action = LableClick");
}

void LineTabBarCtrl::dissmissMaskView() {
  const auto b = view()->bounds();
  moveMask({0, b.height(), b.width(), b.height()}, false);
}

void LineTabBarCtrl::viewClick() { dissmissMaskView(); }

bool LineTabBarCtrl::gestureRecognizer_shouldReceiveTouch(GestureRecognizer&, const Touch& touch) {
  // A touch on a button belongs to the button.
  auto v = touch.view.lock();
  return !(v && dynamic_cast<Button*>(v.get()));
}

void LineTabBarCtrl::XiaXingClick() { switchDirection(0, _line0); }

void LineTabBarCtrl::ShangXingClick() { switchDirection(1, _line1); }

void LineTabBarCtrl::switchDirection(int64_t sxx, const data::LineBean& line) {
  if (!_selectLine || (_selectLine->sxx && *_selectLine->sxx == sxx)) return;
  auto keep = weak_from_this().lock();
  _selectLine->sxx = sxx;
  ++directionSwitches_;
  startDepartTimeThread();
  gBusData.clear();
  // Only the tab on show is told; the others take the direction when they appear.
  if (auto tab = std::dynamic_pointer_cast<LineDetailTab>(selectedViewController()))
    tab->showDirection(*_selectLine, line, directionSwitches_);
  _onIndex = -1;
  _offIndex = -1;
  const auto b = view()->bounds();
  moveMask({-b.width(), -b.height(), b.width(), b.height()}, false);
}

}  // namespace lines
