#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "LineDetailTest.h"
#include "data/ConstData.h"
#include "lines/LineTableViewCtrl2.h"
#include "lines/ReminderSequence.h"
#include "platform/core/Config.h"
#include "platform/core/Thread.h"
#include "platform/core/UserDefaults.h"
#include "platform/sound/SystemSound.h"
#include "platform/speech/RecordingSpeechEngine.h"
#include "platform/speech/SpeechSynthesizer.h"
#include "platform/ui/Label.h"

using lines::LineTableViewCtrl2;
using platform::RunLoop;
using platform::Seconds;
using platform::SpeechSynthesizer;
using platform::SystemSound;
using Strings = std::vector<std::string>;

namespace {

const std::string kBoard = "该上车了！";
const std::string kAlight = "该下车了！";

// The ride diagram of one bus: opened from the bus list against the local
// server, or on its own with a made-up line whose polls the case plays.
// Sounds are recorded, sentences go to a recording engine, and the clock is
// virtual.
class LineTableViewCtrl2Test : public LineDetailTest {
 protected:
  void SetUp() override {
    LineDetailTest::SetUp();
    SystemSound::clearHistory();
    auto synth = SpeechSynthesizer::shared();
    synth->reset();
    synth->setEngine(engine_);
  }
  void TearDown() override {
    // A reminder still sounding ends with the case.
    advance(Seconds(4));
    LineDetailTest::TearDown();
    SpeechSynthesizer::shared()->reset();
  }

  // The ride screen alone on a navigation stack, given what the bus list gives it.
  void openRide(std::optional<data::LineBean> line, std::optional<int64_t> busCode, int64_t on, int64_t off) {
    ride_ = std::dynamic_pointer_cast<LineTableViewCtrl2>(platform::ui::ScreenRegistry::make("LineTableViewCtrl2"));
    ASSERT_TRUE(ride_);
    ride_->_busLine = std::move(line);
    ride_->_busCode = busCode;
    ride_->_onStationIdx = on;
    ride_->_offStationIdx = off;
    pushOnPlainRoot(ride_);
  }
  // A drawing pass after a poll that brought `buses`.
  void ridePoll(std::vector<data::BusBean> buses) {
    ride_->_busData = std::move(buses);
    ride_->_drawLayer->setNeedsDisplay();
    settle();
  }
  int printed(const std::string& line) const {
    const auto lines = console_->lines();
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }
  // Each sound as "id@seconds after `from`".
  static Strings soundsSince(platform::Clock::Duration from) {
    Strings out;
    for (const auto& p : SystemSound::history()) {
      char at[32];
      std::snprintf(at, sizeof at, "%.1f", std::chrono::duration<double>(p.at - from).count());
      out.push_back(std::to_string(p.id) + "@" + at);
    }
    return out;
  }
  Strings spoken() {
    waitForThreads();
    return engine_->texts();
  }
  // The index, in travel order, of the stop that bus `code` passed last at
  // `timeOfDay` on the server, -1 when it is not on the road.
  int64_t passedAt(int64_t xl, int64_t sxx, int64_t code, double timeOfDay) const {
    for (const auto& p : bus_.server().simulator().positions(xl, sxx, timeOfDay))
      if (p.busCode == code) return static_cast<int64_t>(p.travelIndex);
    return -1;
  }

  std::shared_ptr<platform::RecordingSpeechEngine> engine_ = std::make_shared<platform::RecordingSpeechEngine>();
  std::shared_ptr<LineTableViewCtrl2> ride_;
};

// The reminder rule on a made-up line of stops "站<zd>": each step is one
// drawing pass with the chosen bus at `leftStation` k.
TEST_F(LineTableViewCtrl2Test, AMarkFiresOnceWhenTheBusIsOneToNStopsBeforeItAndNeverAtOrPastIt) {
  struct Step {
    int64_t k;
    std::string fired;  // the console line of the pass, or none
    std::string text;   // the overlay's text then
  };
  struct Case {
    const char* what;
    int n;
    int64_t sxx, remindType, on, off;
    std::vector<Step> steps;
  };
  const std::vector<Case> cases = {
      {"direction 0, one stop ahead: the next stop is the marked one",
       10,
       0,
       1,
       4,
       -1,
       {{3, "", ""}, {4, kBoard, "距离站5还有1站"}, {4, "", ""}, {5, "", ""}}},
      {"direction 1, N 2, two stops before the alighting stop, which the text names",
       12,
       1,
       2,
       -1,
       7,
       {{8, "", ""}, {7, kAlight, "距离站5还有2站"}, {6, "", ""}}},
      {"direction 1, boarding", 10, 1, 1, 5, -1, {{7, "", ""}, {6, kBoard, "距离站5还有1站"}, {5, "", ""}}},
      {"a stop skipped between two polls still fires, counting the stops left",
       10,
       0,
       2,
       6,
       -1,
       {{3, "", ""}, {6, kBoard, "距离站7还有1站"}, {7, "", ""}}},
      {"direction 0, N 3, exactly three stops before", 10, 0, 3, 6, -1, {{3, "", ""}, {4, kBoard, "距离站7还有3站"}}},
      {"direction 0, N 3, first seen one stop before", 10, 0, 3, 6, -1, {{6, kBoard, "距离站7还有1站"}}},
      {"direction 0, N 2, exactly two stops before", 10, 0, 2, 6, -1, {{4, "", ""}, {5, kBoard, "距离站7还有2站"}}},
      {"direction 1, N 3, exactly three stops before", 10, 1, 3, -1, 4, {{10, "", ""}, {9, kAlight, "距离站6还有3站"}}},
      {"direction 1, N 3, first seen two stops before", 10, 1, 3, 5, -1, {{7, kBoard, "距离站5还有2站"}, {6, "", ""}}},
      {"direction 1, N 2, first seen one stop before", 10, 1, 2, 5, -1, {{6, kBoard, "距离站5还有1站"}}},
      {"a bus at or past the marked stop fires nothing", 10, 0, 3, 4, -1, {{5, "", ""}, {7, "", ""}, {9, "", ""}}},
      {"the first stop never fires", 10, 0, 1, 0, -1, {{1, "", ""}, {2, "", ""}}},
      {"boarding first, one reminder a pass",
       10,
       0,
       2,
       5,
       6,
       {{5, kBoard, "距离站6还有1站"}, {5, kAlight, "距离站7还有2站"}, {5, "", ""}}},
      {"marks beyond the stops do nothing", 10, 0, 3, 25, 10, {{8, "", ""}, {9, "", ""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::UserDefaults::standard().setInteger("remindType", c.remindType);
    openRide(syntheticLine(c.n, c.sxx), 301, c.on, c.off);
    EXPECT_EQ(ride_->_offStaNum, c.remindType);
    for (const auto& step : c.steps) {
      SCOPED_TRACE("leftStation " + std::to_string(step.k));
      console_->clear();
      ridePoll({bus(301, c.sxx, step.k)});
      const Strings expected = step.fired.empty() ? Strings{} : Strings{step.fired};
      Strings reminders;
      for (const auto& l : console_->lines())
        if (l == kBoard || l == kAlight) reminders.push_back(l);
      EXPECT_EQ(reminders, expected);
      if (!step.fired.empty()) {
        EXPECT_EQ(ride_->_waitHUD->labelText, step.text);
        EXPECT_EQ(ride_->_userInput, step.text);
        EXPECT_TRUE(overlayShown(step.text));
        EXPECT_EQ(step.fired == kBoard ? ride_->_onStationIdx : ride_->_offStationIdx, -1) << "disarmed";
      }
      advance(Seconds(5));
    }
    nav_->popViewControllerAnimated(false);
    advance(Seconds(5));
  }
}

TEST_F(LineTableViewCtrl2Test, TheMarksStandOnTheirStopsAndTheChosenBusAloneIsPlaced) {
  openRide(syntheticLine(12, 0), 301, 2, 9);
  const auto& stops = *ride_->_stationViews;
  ASSERT_EQ(stops.size(), 12u);
  EXPECT_EQ(ride_->_onImgView->frame(), stops[2]->frame());
  EXPECT_EQ(ride_->_offImgView->frame(), stops[9]->frame());
  EXPECT_EQ(ride_->_scrollView->frame(), platform::Rect(0, 64, 320, 568 - 64));

  // Other buses, and the chosen one where it cannot be placed, draw and fire nothing.
  ridePoll({bus(302, 0, 1), bus(303, 0, 8), bus(301, 0, 12), bus(301, 7, 5), bus(301, 0, 0)});
  ASSERT_TRUE(ride_->_busView);
  EXPECT_LE(ride_->_busView->frame().maxY(), 0) << "not placed yet";
  EXPECT_EQ(printed(kBoard) + printed(kAlight), 0);

  ridePoll({bus(302, 0, 3), bus(301, 0, 5, 0.5)});
  const auto at =
      LineTableViewCtrl2::getPointBetweenTwoPoint_pt2_rate((*ride_->_stationPoint)[4], (*ride_->_stationPoint)[5], 0.5);
  EXPECT_DOUBLE_EQ(ride_->_busView->frame().midX(), at.x);
  EXPECT_DOUBLE_EQ(ride_->_busView->frame().maxY(), at.y);
  auto label = std::dynamic_pointer_cast<platform::ui::Label>(ride_->_busView->subviews().at(0));
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), "301");
  // An empty poll leaves the bus where it was; the marks stay after firing.
  const auto frame = ride_->_busView->frame();
  ride_->_busData = std::vector<data::BusBean>{};
  advance(Seconds(5));
  settle();
  EXPECT_EQ(ride_->_busView->frame(), frame);
  EXPECT_EQ(ride_->_offImgView->frame(), stops[9]->frame());
  EXPECT_TRUE(app_->writeSnapshot(snapshotPath("ride-diagram-synthetic.png")));
}

TEST_F(LineTableViewCtrl2Test, AScreenWithoutALineOrWithoutItsBusDoesNothing) {
  openRide(std::nullopt, 301, 3, 5);
  advance(Seconds(12));
  ridePoll({bus(301, 0, 3)});
  EXPECT_TRUE(busRequests().empty()) << "no line, nothing to ask for";
  EXPECT_EQ(printed(kBoard) + printed(kAlight), 0);
  EXPECT_TRUE(ride_->_stationViews->empty());
  nav_->popViewControllerAnimated(false);

  // The bus of the chosen number is not in the replies of a real line.
  openDirect(118, 0);
  const auto line = container_->_line0;
  container_.reset();
  openRide(line, 999999, 10, 60);
  for (int i = 0; i < 4; ++i) advance(Seconds(5));
  EXPECT_GE(busRequests().size(), 4u);
  EXPECT_FALSE(ride_->_busData->empty());
  EXPECT_EQ(printed(kBoard) + printed(kAlight), 0);
  EXPECT_TRUE(SystemSound::history().empty());
}

// Opened from the bus list of a real line, with the server's clock running:
// the chosen bus comes up to the marked stop poll by poll.
TEST_F(LineTableViewCtrl2Test, RidingTowardsAMarkRemindsOnceWithTextSoundsAndSpeech) {
  struct Case {
    const char* what;
    int64_t sxx;
    bool alighting;
    int64_t remindType, vibration;
    platform::SystemSoundID sound;
  };
  const Case cases[] = {
      {"boarding, direction 0", 0, false, 0, 0, platform::kSystemSoundAlert},
      {"alighting, direction 0, vibration on", 0, true, 0, 1, platform::kSystemSoundVibrate},
      {"boarding, direction 1, two stops ahead, vibration on", 1, false, 2, 1, platform::kSystemSoundVibrate},
      {"alighting, direction 1, vibration off", 1, true, 1, 2, platform::kSystemSoundAlert},
  };
  constexpr int64_t kLine = 118;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    double clock = 8 * 3600;
    bus_.server().setTimeOfDay(clock);
    auto& defaults = platform::UserDefaults::standard();
    defaults.setInteger("remindType", c.remindType);
    defaults.setInteger("vibrationSwitch", c.vibration);
    openDirect(kLine, c.sxx);
    ASSERT_TRUE(app_->selectTab(2));
    settle();
    const auto& line = c.sxx == 0 ? container_->_line0 : container_->_line1;
    const auto n = static_cast<int64_t>(line.stations.size());
    // A bus with a way to go, and a mark three stops ahead of it.
    size_t row = 0;
    int64_t passed = -1;
    for (; row < container_->gBusData.size(); ++row) {
      passed = passedAt(kLine, c.sxx, *container_->gBusData[row].busCode, clock);
      if (passed >= 1 && passed + 8 < n) break;
    }
    ASSERT_LT(row, container_->gBusData.size());
    const int64_t code = *container_->gBusData[row].busCode;
    const int64_t mark = passed + 3;
    // Alighting: boarded at the stop the bus has just passed, which fires nothing.
    container_->_onIndex = c.alighting ? passed : mark;
    container_->_offIndex = c.alighting ? mark : -1;
    auto buses = containerTab<lines::BusTableViewCtrl>(2);
    auto& table = *buses->_tableResult;
    table.reloadData();
    auto cell = table.dataSource().lock()->tableView_cellForRowAtIndexPath(table, {0, static_cast<int>(row)});
    auto button = std::dynamic_pointer_cast<platform::ui::Button>(cell->accessoryView());
    ASSERT_TRUE(button);
    app_->touchDown(*button);
    ride_ = std::dynamic_pointer_cast<LineTableViewCtrl2>(app_->topViewController());
    ASSERT_TRUE(ride_);
    settle();
    EXPECT_EQ(ride_->_busCode, code);
    ASSERT_TRUE(ride_->_busView) << "the first poll ran before the first drawing";

    // Polls every five seconds while the server's buses move on fifteen.
    const std::string& fired = c.alighting ? kAlight : kBoard;
    const int64_t offStaNum = std::max<int64_t>(1, c.remindType);
    int64_t passedThen = -1;
    platform::Clock::Duration firedAt{};
    for (int poll = 0; poll < 120 && printed(fired) == 0; ++poll) {
      clock += 15;
      bus_.server().setTimeOfDay(clock);
      advance(Seconds(5));
      passedThen = passedAt(kLine, c.sxx, code, clock);
      firedAt = RunLoop::main().now();
    }
    ASSERT_EQ(printed(fired), 1) << consoleText();
    EXPECT_EQ(mark - passedThen, offStaNum) << "the bus stops at every stop: exactly N before";
    const std::string text =
        "距离" + *line.stations[static_cast<size_t>(mark)].stationName + "还有" + std::to_string(offStaNum) + "站";
    EXPECT_EQ(ride_->_waitHUD->labelText, text);
    EXPECT_TRUE(overlayShown(text));
    EXPECT_TRUE(app_->showsText(text));
    if (c.sxx == 0 && !c.alighting) {
      EXPECT_TRUE(app_->writeSnapshot(snapshotPath("ride-diagram.png")));
    }

    // Three sounds a second apart, then the text spoken once, then nothing more.
    for (int i = 1; i <= 3; ++i) {
      clock += 3;
      bus_.server().setTimeOfDay(clock);
      advance(Seconds(1));
      EXPECT_EQ(overlayShown(text), i < 2) << "the text stays two seconds, " << i;
    }
    const std::string id = std::to_string(c.sound);
    EXPECT_EQ(soundsSince(firedAt), (Strings{id + "@1.0", id + "@2.0", id + "@3.0"}));
    EXPECT_EQ(printed("vibrationIndex: " + std::to_string(c.vibration)), 3);
    EXPECT_EQ(spoken(), Strings{text});
    for (int poll = 0; poll < 6; ++poll) {
      clock += 15;
      bus_.server().setTimeOfDay(clock);
      advance(Seconds(5));
    }
    EXPECT_EQ(printed(kBoard) + printed(kAlight), 1);
    EXPECT_EQ(SystemSound::history().size(), 3u);
    EXPECT_EQ(spoken().size(), 1u);
    EXPECT_EQ(console_->contains(std::string(LineTableViewCtrl2::kSpeechLabel) + "播放已完成"), true);

    nav_->popViewControllerAnimated(false);
    nav_->popViewControllerAnimated(false);
    advance(Seconds(5));
    SystemSound::clearHistory();
    console_->clear();
    SpeechSynthesizer::shared()->reset();
    SpeechSynthesizer::shared()->setEngine(engine_ = std::make_shared<platform::RecordingSpeechEngine>());
  }
}

TEST_F(LineTableViewCtrl2Test, OverlappingRemindersOnOneOrTwoScreensLeaveNoTimerRunning) {
  // Two reminders a second and a half apart on one screen: the second ends the first.
  openRide(syntheticLine(10, 0), 301, 4, 6);
  const auto start = RunLoop::main().now();
  ridePoll({bus(301, 0, 4)});
  advance(Seconds(1.5));
  ridePoll({bus(301, 0, 6)});
  EXPECT_EQ(ride_->_waitHUD->labelText, "距离站7还有1站");
  EXPECT_TRUE(overlayShown("距离站7还有1站")) << "the first reminder's end does not hide the second's text";
  advance(Seconds(1));
  EXPECT_TRUE(overlayShown("距离站7还有1站"));
  advance(Seconds(1));
  EXPECT_FALSE(overlayShown("距离站7还有1站")) << "two seconds after the second reminder";
  advance(Seconds(3));
  EXPECT_EQ(soundsSince(start), (Strings{"1007@1.0", "1007@2.5", "1007@3.5", "1007@4.5"}));
  EXPECT_EQ(spoken(), Strings{"距离站7还有1站"});

  // A reminder, the rider leaves, opens another ride that reminds at once.
  SystemSound::clearHistory();
  std::weak_ptr<LineTableViewCtrl2> first = ride_;
  openRide(syntheticLine(10, 0), 301, 5, -1);
  const auto second = RunLoop::main().now();
  ridePoll({bus(301, 0, 5)});
  advance(Seconds(2));
  nav_->popViewControllerAnimated(false);
  openRide(syntheticLine(10, 1), 302, 5, -1);
  ridePoll({bus(302, 1, 6)});
  nav_->popViewControllerAnimated(false);
  ride_.reset();
  advance(Seconds(10));
  EXPECT_EQ(soundsSince(second), (Strings{"1007@1.0", "1007@2.0", "1007@3.0", "1007@4.0", "1007@5.0"}));
  // The first screen's reminder was ended by the second before it spoke.
  EXPECT_EQ(spoken(), (Strings{"距离站7还有1站", "距离站5还有1站"}));
  waitForThreads();
  advance(Seconds(10));
  EXPECT_EQ(RunLoop::main().pendingTimers(), 0u);
  EXPECT_FALSE(lines::ReminderSequence::shared()->isRunning());
  EXPECT_TRUE(first.expired());
}

TEST_F(LineTableViewCtrl2Test, AReminderFinishesAfterTheRiderLeavesAndTheGoneScreenHearsNothing) {
  openRide(syntheticLine(10, 0), 301, 4, -1);
  std::weak_ptr<LineTableViewCtrl2> watch = ride_;
  ridePoll({bus(301, 0, 4)});
  ASSERT_EQ(printed(kBoard), 1);
  nav_->popViewControllerAnimated(false);
  ride_.reset();
  advance(Seconds(0.5));
  EXPECT_TRUE(watch.expired()) << "nothing keeps the screen once it has left";
  advance(Seconds(3));
  EXPECT_EQ(SystemSound::history().size(), 3u);
  EXPECT_EQ(spoken(), Strings{"距离站5还有1站"});
  advance(Seconds(10));
  for (const auto& l : console_->lines())
    EXPECT_EQ(l.rfind(LineTableViewCtrl2::kSpeechLabel, 0), std::string::npos) << l;
  EXPECT_EQ(SpeechSynthesizer::shared()->playbacks().size(), 1u);
  EXPECT_EQ(RunLoop::main().pendingTimers(), 0u);
}

// A launch with no key settings: the synthesiser takes the map kit's built-in
// access key as its API key and the built-in secret key, and prints neither.
TEST_F(LineTableViewCtrl2Test, WithoutKeySettingsTheBuiltInKeysAreSetAndNeverPrinted) {
  ASSERT_EQ(std::string(data::ConstData::kDefaultMapKey).size(), 24u);
  ASSERT_EQ(std::string(data::ConstData::kDefaultSpeechSecretKey).size(), 32u);
  testing::internal::CaptureStderr();
  openRide(syntheticLine(10, 0), 301, 4, -1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(SpeechSynthesizer::shared()->hasKeys());
  EXPECT_EQ(data::ConstData::mapKey(), data::ConstData::kDefaultMapKey) << "one setting for both kits";
  EXPECT_NE(err.find("speech: keys set"), std::string::npos) << err;
  EXPECT_EQ(err.find("incomplete"), std::string::npos) << err;
  for (const std::string& text : {err, consoleText()}) {
    EXPECT_EQ(text.find(data::ConstData::kDefaultMapKey), std::string::npos);
    EXPECT_EQ(text.find(data::ConstData::kDefaultSpeechSecretKey), std::string::npos);
  }
  ridePoll({bus(301, 0, 4)});
  advance(Seconds(3));
  EXPECT_EQ(spoken(), Strings{"距离站5还有1站"});
}

TEST_F(LineTableViewCtrl2Test, TheSettingsShapeTheReminderAndTheSynthesiserIsSetUpOnLoad) {
  auto& defaults = platform::UserDefaults::standard();
  auto& config = platform::Config::instance();
  config.set(data::ConstData::kMapKeyConfig, "A1b2C3d4E5f6G7h8I9j0K1l2");
  config.set(data::ConstData::kSpeechSecretKeyConfig, "0123456789abcdef0123456789abcdef");

  // Never written: one stop ahead, the alert sound, speech.
  openRide(syntheticLine(10, 0), 301, 4, -1);
  EXPECT_EQ(ride_->_offStaNum, 1);
  EXPECT_EQ(ride_->_vibrationIndex, 0);
  EXPECT_EQ(ride_->_voiceIndex, 0);
  EXPECT_EQ(ride_->_userInput, LineTableViewCtrl2::kDefaultRemindText);
  EXPECT_EQ(ride_->_waitHUD->labelText, LineTableViewCtrl2::kDefaultRemindText);
  auto synth = SpeechSynthesizer::shared();
  EXPECT_EQ(synth->logLevel(), 5);
  EXPECT_TRUE(synth->hasKeys());
  EXPECT_EQ(synth->serverTimeout(), Seconds(10.0));
  EXPECT_EQ(synth->voice().volume, 9);
  ridePoll({bus(301, 0, 4)});
  advance(Seconds(3));
  EXPECT_EQ(spoken(), Strings{"距离站5还有1站"});
  advance(Seconds(10));
  const std::string label = LineTableViewCtrl2::kSpeechLabel;
  Strings speech;
  for (const auto& l : console_->lines())
    if (l.rfind(label, 0) == 0) speech.push_back(l.substr(label.size()));
  EXPECT_EQ(speech, (Strings{"开始合成", "合成结束", "开始播放", "播放已完成"}));
  for (const auto& l : console_->lines()) {
    EXPECT_EQ(l.find("A1b2C3d4"), std::string::npos);
    EXPECT_EQ(l.find("0123456789abcdef"), std::string::npos);
  }
  // A failing sentence: the error line with its code and description.
  engine_->failWith(platform::kSpeechSynthesisFailed);
  console_->clear();
  ride_->textAndVoiceRemind("南门", 1);
  advance(Seconds(3));
  waitForThreads();
  advance(Seconds(1));
  EXPECT_TRUE(console_->contains(label + "发生错误(10)： " +
                                 SpeechSynthesizer::errorDescription(platform::kSpeechSynthesisFailed)))
      << consoleText();
  nav_->popViewControllerAnimated(false);
  advance(Seconds(5));

  // "voiceSwitch" 2: no set-up and no speech, but the text and three sounds.
  synth->reset();
  synth->setEngine(engine_ = std::make_shared<platform::RecordingSpeechEngine>());
  const int freshLogLevel = synth->logLevel();
  defaults.setInteger("voiceSwitch", 2);
  defaults.setInteger("remindType", 3);
  SystemSound::clearHistory();
  openRide(syntheticLine(10, 0), 301, 6, -1);
  EXPECT_EQ(synth->logLevel(), freshLogLevel) << "not set up";
  ridePoll({bus(301, 0, 3)});
  EXPECT_EQ(ride_->_waitHUD->labelText, LineTableViewCtrl2::kDefaultRemindText) << "four stops ahead";
  ridePoll({bus(301, 0, 4)});
  EXPECT_EQ(ride_->_waitHUD->labelText, "距离站7还有3站");
  advance(Seconds(10));
  EXPECT_EQ(SystemSound::history().size(), 3u);
  EXPECT_TRUE(spoken().empty());
}

}  // namespace
