#include "lines/LineTabBarCtrl.h"

#include <sstream>

#include "data/BusMonitor.h"
#include "data/ConstData.h"
#include "data/server/DBHandler.h"
#include "lines/BusTableViewCtrl.h"
#include "lines/LineBusMapViewCtrl.h"
#include "lines/LineDetailTab.h"
#include "lines/LineTableViewCtrl.h"
#include "lines/StationTableViewCtrl.h"
#include "platform/core/Console.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Thread.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StoryboardSegue.h"

namespace lines {

using data::ConstData;
using namespace platform::ui;

namespace {

constexpr double kOverlaySeconds = 10.0;

// "5.0", "3.0", "10.0": the period as the console shows it.
std::string seconds(double s) {
  std::ostringstream out;
  out.setf(std::ios::fixed);
  out.precision(1);
  out << s;
  return out.str();
}

}  // namespace

LineTabBarCtrl::LineTabBarCtrl() = default;

LineTabBarCtrl::~LineTabBarCtrl() {
  if (_timer) _timer->invalidate();
}

void LineTabBarCtrl::viewDidLoad() {
  TabBarController::viewDidLoad();
  _onIndex = -1;
  _offIndex = -1;

  // The title: the line's name whatever the direction; a tap opens the chooser.
  _titleLabel = std::make_shared<Label>(platform::Rect(0, 0, 40, 20));
  _titleLabel->setText((_selectLine ? _selectLine->lineName.value_or("") : std::string()) + "（上下行）");
  _titleLabel->setFont(platform::Font::fontWithName("HelveticaNeue", 16));
  _titleLabel->setTextColor(platform::Color::blueColor());
  _titleLabel->setBackgroundColor(platform::Color::clearColor());
  _titleLabel->setTextAlignment(platform::TextAlignment::Center);
  _titleLabel->sizeToFit();
  navigationItem()->titleView = _titleLabel;
  _titleLabel->setUserInteractionEnabled(true);
  _tapGesture2 = std::make_shared<TapGestureRecognizer>();
  _tapGesture2->addTarget(this, &LineTabBarCtrl::LableClick);
  _tapGesture2->setDelegate(this);
  if (auto title = navigationItem()->titleView) title->addGestureRecognizer(_tapGesture2);

  // Without a line code there is nothing to load or to poll.
  const bool haveLine = _selectLine && _selectLine->lineCode;
  if (haveLine) {
    _line0 = _lineMan.getLine(*_selectLine->lineCode, 0);
    _line1 = _lineMan.getLine(*_selectLine->lineCode, 1);
  }
  _imei = data::BusMonitor::gen_uuid();

  navigationItem()->leftBarButtonItem =
      std::make_shared<BarButtonItem>("返回", BarButtonItemStyle::Done, targetAction(this, &LineTabBarCtrl::backBtn));
  navigationItem()->rightBarButtonItem =
      std::make_shared<BarButtonItem>("地图", BarButtonItemStyle::Plain, targetAction(this, &LineTabBarCtrl::mapBtn));
  _backFlag = false;

  _waitHUD = std::make_shared<ProgressHUD>(view());
  _waitHUD->dimBackground = true;
  _waitHUD->labelText = "\u00A0车辆加载中...";
  _waitHUD->removeFromSuperViewOnHide = true;

  InitMaskView();

  switch (platform::UserDefaults::standard().integerForKey("busRefresh")) {
    case 1: ConstData::setINTERVAL(3.0); break;
    case 2: ConstData::setINTERVAL(5.0); break;
    case 3: ConstData::setINTERVAL(10.0); break;
    default: break;  // the period stays as it is
  }
  if (!haveLine) return;

  _timer = platform::Timer::scheduled(platform::Seconds(ConstData::INTERVAL()), true,
                                      weakTimerAction(this, &LineTabBarCtrl::timerFired));
  platform::Console::print("LineTabBarCtrl ConstData.INTERVAL = " + seconds(ConstData::INTERVAL()));
  // The first poll, now, while the view loads; the schedule stays as it is.
  _timer->fire();
  startDepartTimeThread();
}

void LineTabBarCtrl::viewWillAppear(bool) { _requestFlag = false; }

void LineTabBarCtrl::viewDidAppear(bool) {
  if (!gBusData.empty() || !_waitHUD || left_) return;
  view()->addSubview(_waitHUD);
  // Ten seconds on the run loop's clock, counted from this showing: an
  // earlier showing's end does not cut this one short, and nothing but the
  // clock decides when it goes (no thread sleeps for it).
  _waitHUD->show(true);
  _waitHUD->hide_afterDelay(true, kOverlaySeconds);
}

void LineTabBarCtrl::viewWillDisappear(bool) {
  // Covered by the line map or the ride diagram, the container polls on.
}

void LineTabBarCtrl::didMoveToParentViewController(const std::shared_ptr<ViewController>& parent) {
  if (!parent && isViewLoaded()) stopPolling();
}

void LineTabBarCtrl::stopPolling() {
  left_ = true;
  gBusData.clear();
  if (_timer) _timer->invalidate();
  ++departTimeRequests_;  // a departure-time answer still on its way is dropped
  if (_waitHUD) _waitHUD->removeFromSuperview();
  // The chooser lives on the navigation controller's view: it goes with us.
  if (_maskView) _maskView->removeFromSuperview();
}

void LineTabBarCtrl::timerFired() {
  if (_requestFlag) return;
  _requestFlag = true;
  if (_selectLine && _selectLine->sxx && (*_selectLine->sxx == 0 || *_selectLine->sxx == 1)) {
    const data::LineBean& line = *_selectLine->sxx == 0 ? _line0 : _line1;
    gBusData = data::BusMonitor::getBusList(ConstData::goServerBase(), line, _imei.value_or(""));
  }
  _requestFlag = false;
  if (!gBusData.empty()) receiveNotification();
}

void LineTabBarCtrl::receiveNotification() {
  if (_waitHUD) _waitHUD->removeFromSuperview();
  // Only the selected tab redraws, and only once its view is built.
  if (auto tab = std::dynamic_pointer_cast<LineDetailTab>(selectedViewController())) tab->busesChanged(_busTimes);
}

void LineTabBarCtrl::startDepartTimeThread() {
  if (!_selectLine || left_) return;
  const uint64_t request = ++departTimeRequests_;
  auto weak = weakThis(this);
  // The thread works on copies taken here, on the main thread.
  platform::Thread::detachNew("threadFun:",
                              [weak, request, line = *_selectLine, url = ConstData::goServerBase() + "/GetRunBusTime"] {
                                threadFun(weak, request, line, url);
                              });
}

void LineTabBarCtrl::threadFun(std::weak_ptr<LineTabBarCtrl> container, uint64_t request, data::LineBean line,
                               std::string url) {
  auto times = data::DBHandler().getDepartTime(url, line);
  postToMain(std::move(container), [request, times = std::move(times)](LineTabBarCtrl& self) {
    // Only the thread started last answers for the direction on show.
    if (request != self.departTimeRequests_) return;
    self._busTimes = times;
  });
}

void LineTabBarCtrl::backBtn(Object*) {
  if (_backFlag) return;
  auto keep = weak_from_this().lock();
  gBusData.clear();
  if (_timer) _timer->invalidate();
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
  _backFlag = true;
}

std::shared_ptr<TableView> LineTabBarCtrl::listTable(const View& tabView, double navh, LineTabBarCtrl* tabs,
                                                     TableViewStyle style) {
  const auto b = tabView.bounds();
  const double top = navh + ConstData::statusBarHeight;
  const double tabBarHeight = tabs ? tabs->tabBar()->bounds().height() : 0;
  auto table = std::make_shared<TableView>(platform::Rect(0, top, b.width(), b.height() - top - tabBarHeight), style);
  table->setBackgroundColor(platform::Color::whiteColor());
  table->setEditing_animated(false, false);
  return table;
}

void LineTabBarCtrl::mapBtn(Object*) { performSegueWithIdentifier("toLineBusMap", this); }

void LineTabBarCtrl::prepareForSegue_sender(StoryboardSegue& segue, Object*) {
  // The one destination is the line map, given the shown direction's line.
  auto map = std::dynamic_pointer_cast<LineBusMapViewCtrl>(segue.destinationViewController());
  if (!map || !_selectLine || !_selectLine->sxx) return;
  if (*_selectLine->sxx == 0) map->_selLine = _line0;
  if (*_selectLine->sxx == 1) map->_selLine = _line1;
}

}  // namespace lines
