#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/records/BusBean.h"
#include "data/records/LineBean.h"
#include "lines/ReminderSequence.h"
#include "lines/diagram/DiagramViewCtrl.h"
#include "platform/core/Timer.h"
#include "platform/speech/SpeechSynthesizerDelegate.h"
#include "platform/ui/ProgressHUD.h"

namespace lines {

// The ride diagram of one chosen bus, opened from the bus list ("toLineTable2")
// with the bus's number, the line of the shown direction and the boarding and
// alighting marks (indices into the line's stops, -1 for none). It draws the
// line's stops with the two marks, polls the bus positions of the line on its
// own timer and places the chosen bus between the two stops it travels
// between, ringing the next one.
//
// Every drawing pass checks the reminders: when the chosen bus is at most
// "remindType" stops before a marked stop and has not reached it, the mark
// fires once ("该上车了！" for boarding first, else "该下车了！") and is
// disarmed; a bus that skipped the exact stop between two polls still fires,
// a bus at or past the stop fires nothing. A reminder shows "距离<next
// stop>还有<N>站" over the screen for two seconds and starts the app's one
// reminder sequence (three sounds, vibration or alert by "vibrationSwitch",
// then speech unless "voiceSwitch" is 2), which finishes even when the rider
// leaves the screen. A screen without a line, marks beyond its stops and a
// reply without the chosen bus do nothing.
//
// The screen is the shared speech synthesiser's delegate, held weakly: the
// notices of a screen that is gone are dropped. Main thread only; made by the
// screen registry, owned by the navigation controller that shows it. Its
// polling timer refers to it weakly and stops when it disappears.
class LineTableViewCtrl2 : public DiagramViewCtrl, public platform::SpeechSynthesizerDelegate {
 public:
  // The sentence the screen starts with, and the overlay's first text.
  static constexpr const char* kDefaultRemindText = "距离您设置的站点还有一站";
  // How long the reminder text stays over the screen.
  static constexpr double kOverlaySeconds = 2.0;

  LineTableViewCtrl2();
  ~LineTableViewCtrl2() override;

  // `_busLine` (the line drawn) and the marks are DiagramViewCtrl's.
  // The number of the chosen bus.
  std::optional<int64_t> _busCode;
  // The buses of the last poll with buses.
  std::optional<std::vector<data::BusBean>> _busData;
  std::shared_ptr<platform::Timer> _timer;
  // A poll is under way.
  bool _requestFlag = false;
  // The chosen bus, made on the first pass that has buses.
  std::shared_ptr<platform::ui::ImageView> _busView;
  std::optional<std::string> _imei;
  // The last reminder's text (spoken after its sounds).
  std::optional<std::string> _userInput;
  // The reminder overlay.
  std::shared_ptr<platform::ui::ProgressHUD> _waitHUD;
  // The reminder sequence of the last reminder (the app's one sequence).
  std::shared_ptr<ReminderSequence> _timer2;
  // How many stops before a marked stop its reminder fires ("remindType").
  int64_t _offStaNum = 1;
  // "vibrationSwitch": 1 vibrates, anything else plays the alert sound.
  int64_t _vibrationIndex = 2;
  // "voiceSwitch": 2 is silent, anything else speaks.
  int64_t _voiceIndex = 1;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void didReceiveMemoryWarning() override { DiagramViewCtrl::didReceiveMemoryWarning(); }

  // One poll of the bus positions of the line.
  void timerFired();
  void PaintGraph(platform::GraphicsContext& ctx) override;
  void PaintBuses(platform::GraphicsContext& ctx) override;
  // The reminder check of the chosen bus between the stops of index `passed`
  // and `next`: fires at most one reminder.
  void checkReminder(size_t passed, size_t next);
  // Starts a reminder: the stop `stationName` is `stops` stops away.
  void textAndVoiceRemind(const std::string& stationName, int64_t stops);
  // Sets up the shared speech synthesiser with this screen as its delegate.
  void initSynthesizer();

  // Speech notices: each prints one console line.
  void synthesisStarted() override;
  void synthesisFinished() override;
  void playbackStarted() override;
  void playbackPaused() override;
  void playbackResumed() override;
  void playbackFinished() override;
  void errorOccurred(const platform::SpeechError& error) override;

  // The label that begins every speech line of the console.
  static constexpr const char* kSpeechLabel = "语音合成：";

 private:
  // Reads "remindType", "vibrationSwitch" and "voiceSwitch".
  void readSettings();
  void startTimer();
  // A mark that names a stop of the line, -1 otherwise.
  int64_t armedMark(int64_t mark) const;
};

}  // namespace lines
