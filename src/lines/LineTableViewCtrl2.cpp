#include "lines/LineTableViewCtrl2.h"

#include <string>

#include "data/BusMonitor.h"
#include "data/ConstData.h"
#include "platform/core/Config.h"
#include "platform/core/Console.h"
#include "platform/core/UserDefaults.h"
#include "platform/graphics/Bundle.h"
#include "platform/speech/SpeechSynthesizer.h"
#include "platform/ui/NavigationController.h"

namespace lines {

using data::ConstData;
using platform::SpeechSynthesizer;
using namespace platform::ui;

LineTableViewCtrl2::LineTableViewCtrl2() = default;

LineTableViewCtrl2::~LineTableViewCtrl2() {
  if (_timer) _timer->invalidate();
}

void LineTableViewCtrl2::readSettings() {
  const auto& defaults = platform::UserDefaults::standard();
  const int64_t remindType = defaults.integerForKey("remindType");
  if (remindType >= 1) _offStaNum = remindType;
  _vibrationIndex = defaults.integerForKey("vibrationSwitch");
  _voiceIndex = defaults.integerForKey("voiceSwitch");
  _userInput = kDefaultRemindText;
}

void LineTableViewCtrl2::viewDidLoad() {
  DiagramViewCtrl::viewDidLoad();
  readSettings();
  if (_voiceIndex != 2) initSynthesizer();
  InitImage();
  // The reminder overlay, hidden until a reminder shows it.
  _waitHUD = std::make_shared<ProgressHUD>(view());
  _waitHUD->mode = ProgressHUDMode::Text;
  _waitHUD->labelText = kDefaultRemindText;
  _waitHUD->removeFromSuperViewOnHide = true;
  view()->addSubview(_waitHUD);
  _stationViews.emplace();
  _imei = data::BusMonitor::gen_uuid();

  auto nav = navigationController();
  const double navH = nav ? nav->navigationBar()->bounds().height() : 44.0;
  buildDiagram(navH + ConstData::statusBarHeight);
  startTimer();
  _drawLayer->setNeedsDisplay();
}

void LineTableViewCtrl2::startTimer() {
  if (_timer) _timer->invalidate();
  _timer = platform::Timer::scheduled(platform::Seconds(ConstData::INTERVAL()), true,
                                      weakTimerAction(this, &LineTableViewCtrl2::timerFired));
}

void LineTableViewCtrl2::viewWillAppear(bool) {
  // Shown again after it disappeared (a back gesture given up): the diagram
  // and the polling come back.
  if (_scrollView && !_scrollView->superview()) view()->insertSubview_atIndex(_scrollView, 0);
  if (!_timer || !_timer->isValid()) startTimer();
  _requestFlag = false;
  // The first poll runs before the screen is first drawn.
  _timer->fire();
}

void LineTableViewCtrl2::viewWillDisappear(bool) {
  if (_scrollView) _scrollView->removeFromSuperview();
  if (_busData) _busData->clear();
  if (_timer) _timer->invalidate();
  // A running reminder sequence finishes on its own.
}

void LineTableViewCtrl2::timerFired() {
  if (_requestFlag) return;
  // Without a line there is nothing to ask for.
  if (!_busLine) return;
  _requestFlag = true;
  auto buses = data::BusMonitor::getBusList(ConstData::goServerBase(), *_busLine, _imei.value_or(""));
  _requestFlag = false;
  const bool redraw = !buses.empty();
  _busData = std::move(buses);
  if (redraw && _drawLayer) _drawLayer->setNeedsDisplay();
}

void LineTableViewCtrl2::PaintGraph(platform::GraphicsContext& ctx) {
  if (_bFirst) {
    layOutStops(ctx);
    // The marks as they were set before the screen opened, where they name a stop.
    const auto place = [this](const std::shared_ptr<ImageView>& mark, int64_t index) {
      if (index >= 0 && _stationViews && index < static_cast<int64_t>(_stationViews->size()))
        mark->setFrame((*_stationViews)[static_cast<size_t>(index)]->frame());
    };
    place(_onImgView, _onStationIdx);
    place(_offImgView, _offStationIdx);
    _scrollView->addSubview(_onImgView);
    _scrollView->addSubview(_offImgView);
    _busView.reset();  // it went with the area's other views
    _bFirst = false;
  }
  PaintLinks(ctx);
}

void LineTableViewCtrl2::PaintBuses(platform::GraphicsContext& ctx) {
  if (!_busData || _busData->empty() || !_busCode) return;
  if (!_busView) {
    _busView = makeBusView(_busCode);
    _scrollView->addSubview(_busView);
  }
  const auto& points = _stationPoint ? *_stationPoint : std::vector<platform::Point>{};
  for (const auto& bus : *_busData) {
    if (bus.busCode != _busCode) continue;
    // Only a bus of one of the two directions can be placed on the ride.
    if (!bus.sxx || (*bus.sxx != 0 && *bus.sxx != 1)) continue;
    const auto stops = busStops(bus, points.size());
    if (!stops) continue;
    checkReminder(stops->first, stops->second);
    const platform::Point p2 = points[stops->second];
    const auto at = getPointBetweenTwoPoint_pt2_rate(points[stops->first], p2, bus.leftDistance.value_or(0.0));
    placeBusView(*_busView, at, _busCode);
    drawComing(ctx, p2);
  }
}

int64_t LineTableViewCtrl2::armedMark(int64_t mark) const {
  const auto n = static_cast<int64_t>(stopCount());
  return mark >= 0 && mark < n ? mark : -1;
}

void LineTableViewCtrl2::checkReminder(size_t passed, size_t next) {
  if (!_busLine || next >= _busLine->stations.size()) return;
  // The bus is between `passed` and the stop after it: a mark fires while it
  // lies 1 to N stops ahead, so a stop skipped between two polls is not missed.
  // The reminder names the marked stop and the stops still to go to it.
  const auto ahead = [&](int64_t mark) -> int64_t {
    if (armedMark(mark) < 0) return 0;
    const int64_t stops = mark - static_cast<int64_t>(passed);
    return stops >= 1 && stops <= _offStaNum ? stops : 0;
  };
  const auto nameOf = [&](int64_t mark) {
    return _busLine->stations[static_cast<size_t>(mark)].stationName.value_or("");
  };
  if (const int64_t toBoard = ahead(_onStationIdx)) {
    platform::Console::print("该上车了！");
    const std::string name = nameOf(_onStationIdx);
    _onStationIdx = -1;
    textAndVoiceRemind(name, toBoard);
  } else if (const int64_t toAlight = ahead(_offStationIdx)) {
    platform::Console::print("该下车了！");
    const std::string name = nameOf(_offStationIdx);
    _offStationIdx = -1;
    textAndVoiceRemind(name, toAlight);
  }
}

void LineTableViewCtrl2::textAndVoiceRemind(const std::string& stationName, int64_t stops) {
  const std::string text = "距离" + stationName + "还有" + std::to_string(stops) + "站";
  // Two seconds on the run loop's clock from this showing: a reminder that
  // follows soon after keeps its own two seconds.
  _waitHUD->labelText = text;
  view()->addSubview(_waitHUD);
  _waitHUD->show(true);
  _waitHUD->hide_afterDelay(true, kOverlaySeconds);
  _userInput = text;
  _timer2 = ReminderSequence::shared();
  _timer2->start(text, _vibrationIndex, _voiceIndex);
}

void LineTableViewCtrl2::initSynthesizer() {
  SpeechSynthesizer::shared()->setLogLevel(5);
  SpeechSynthesizer::shared()->setDelegate(
      std::dynamic_pointer_cast<platform::SpeechSynthesizerDelegate>(weak_from_this().lock()));
  // The API key is the map kit's access key.
  SpeechSynthesizer::shared()->setApiKey(data::ConstData::mapKey(), data::ConstData::speechSecretKey());
  SpeechSynthesizer::shared()->setServerTimeout(platform::Seconds(10.0));
  SpeechSynthesizer::shared()->setOfflineDataPaths(platform::Bundle::pathForResource("speech_text", "dat"),
                                                   platform::Bundle::pathForResource("speech_female", "dat"));
  SpeechSynthesizer::shared()->setParam(SpeechSynthesizer::Param::Volume, 9);
  SpeechSynthesizer::shared()->loadEngine();  // a failure shows in a refused sentence
}

void LineTableViewCtrl2::synthesisStarted() { platform::Console::print(std::string(kSpeechLabel) + "开始合成"); }
void LineTableViewCtrl2::synthesisFinished() { platform::Console::print(std::string(kSpeechLabel) + "合成结束"); }
void LineTableViewCtrl2::playbackStarted() { platform::Console::print(std::string(kSpeechLabel) + "开始播放"); }
void LineTableViewCtrl2::playbackPaused() { platform::Console::print(std::string(kSpeechLabel) + "播放已暂停"); }
void LineTableViewCtrl2::playbackResumed() { platform::Console::print(std::string(kSpeechLabel) + "播放已恢复"); }
void LineTableViewCtrl2::playbackFinished() { platform::Console::print(std::string(kSpeechLabel) + "播放已完成"); }

void LineTableViewCtrl2::errorOccurred(const platform::SpeechError& error) {
  platform::Console::print(std::string(kSpeechLabel) + "发生错误(" + std::to_string(error.code) + ")： " +
                           error.description);
}

}  // namespace lines
