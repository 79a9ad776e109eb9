/*
 * Shows four reminder and refresh settings backed by the user defaults. loadView builds the
 * controls, and viewDidLoad wires their targets and reads the stored values once through
 * readConfig. viewWillAppear maps those values onto the controls, and each change, or the save
 * button, writes back through the write helpers. Stored values are 1-based segment numbers, and
 * for the switches 1 means on and 2 means off; 0 means never stored.
 */
#include "shell/SettingViewCtrl.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "shell/ScreenLayout.h"

namespace shell {
namespace ui = platform::ui;

namespace {
std::shared_ptr<ui::Label> caption(const std::string& text, double y) {
  return ScreenLayout::caption(text, y, 16, platform::Color::blackColor());
}
}  // namespace

SettingViewCtrl::SettingViewCtrl() {
  setEdgesForExtendedLayout(ui::RectEdge::None);
  setTitle("设置");
}

void SettingViewCtrl::loadView() {
  // The screen definition: the four controls with their captions and the save button.
  auto v = ScreenLayout::rootView(*this, platform::Color::rgb255(239, 239, 244));
  v->addSubview(caption("提前提醒站数", 24));
  remindType = std::make_shared<ui::SegmentedControl>(std::vector<std::string>{"1站", "2站", "3站"});
  remindType->setFrame({20, 54, 280, 34});
  v->addSubview(remindType);
  v->addSubview(caption("震动提醒", 114));
  vibrationSwitch = std::make_shared<ui::Switch>(ui::Rect(249, 110, 51, 31));
  v->addSubview(vibrationSwitch);
  v->addSubview(caption("语音播报", 164));
  voiceSwitch = std::make_shared<ui::Switch>(ui::Rect(249, 160, 51, 31));
  v->addSubview(voiceSwitch);
  v->addSubview(caption("车辆刷新频率", 214));
  refreshFrequency = std::make_shared<ui::SegmentedControl>(std::vector<std::string>{"3秒", "5秒", "10秒"});
  refreshFrequency->setFrame({20, 244, 280, 34});
  v->addSubview(refreshFrequency);
  saveButton = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(20, 318, 280, 44));
  saveButton->setBackgroundColor(platform::Color::rgb255(28, 86, 150));
  saveButton->setTitle_forState("保存", ui::ControlState::Normal);
  v->addSubview(saveButton);
  setView(v);
}

void SettingViewCtrl::viewDidLoad() {
  ViewController::viewDidLoad();
  remindType->addTarget(this, &SettingViewCtrl::remindValueChanged, ui::ControlEvent::ValueChanged);
  refreshFrequency->addTarget(this, &SettingViewCtrl::refreshValueChanged, ui::ControlEvent::ValueChanged);
  vibrationSwitch->addTarget(this, &SettingViewCtrl::vibrateValueChanged, ui::ControlEvent::ValueChanged);
  voiceSwitch->addTarget(this, &SettingViewCtrl::voiceValueChanged, ui::ControlEvent::ValueChanged);
  saveButton->addTarget(this, &SettingViewCtrl::SaveBt, ui::ControlEvent::TouchUpInside);
  readConfig();
}

void SettingViewCtrl::readConfig() {
  // Caching the defaults pointer here is what enables the per-change writes; before this runs, the
  // change handlers do nothing.
  _object = &platform::UserDefaults::standard();
  _remindIndex = _object->integerForKey("remindType");
  _vibrationIndex = _object->integerForKey("vibrationSwitch");
  _voiceIndex = _object->integerForKey("voiceSwitch");
  _refreshIndex = _object->integerForKey("busRefresh");
}

void SettingViewCtrl::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // A stored 0 (unset) selects the first segment; a stored 2 selects index 1, "2站".
  remindType->setSelectedSegmentIndex(_remindIndex != 0 ? static_cast<int>(_remindIndex - 1) : 0);
  // Vibration is on only when stored as 1, so unset means off; voice is off only when stored as 2,
  // so unset means on.
  vibrationSwitch->setOn_animated(_vibrationIndex == 1, false);
  voiceSwitch->setOn_animated(_voiceIndex != 2, false);
  // Refresh shows the middle segment "5秒" when unset; a stored 3 selects "10秒".
  refreshFrequency->setSelectedSegmentIndex(_refreshIndex != 0 ? static_cast<int>(_refreshIndex - 1) : 1);
}

// A stored value outside the control's segments shows no selection; it is
// then kept rather than overwritten with 0.
void SettingViewCtrl::writeRemind() {
  if (remindType->selectedSegmentIndex() >= 0)
    _object->setInteger("remindType", remindType->selectedSegmentIndex() + 1);
}
void SettingViewCtrl::writeRefresh() {
  if (refreshFrequency->selectedSegmentIndex() >= 0)
    _object->setInteger("busRefresh", refreshFrequency->selectedSegmentIndex() + 1);
}
// Off is written as 2, not 0, so it stays distinct from an unset key when viewWillAppear reads it
// back.
void SettingViewCtrl::writeVibration() { _object->setInteger("vibrationSwitch", vibrationSwitch->isOn() ? 1 : 2); }
void SettingViewCtrl::writeVoice() { _object->setInteger("voiceSwitch", voiceSwitch->isOn() ? 1 : 2); }

void SettingViewCtrl::remindValueChanged(ui::Object*) {
  // _object is null until readConfig has run, so events before then are dropped.
  if (_object) writeRemind();
}
void SettingViewCtrl::refreshValueChanged(ui::Object*) {
  if (_object) writeRefresh();
}
void SettingViewCtrl::vibrateValueChanged(ui::Object*) {
  if (_object) writeVibration();
}
void SettingViewCtrl::voiceValueChanged(ui::Object*) {
  if (_object) writeVoice();
}

void SettingViewCtrl::SaveBt(ui::Object*) {
  // Fetches the defaults again so the save works even if readConfig has not run, then writes all
  // four settings in on-screen order.
  _object = &platform::UserDefaults::standard();
  writeRemind();
  writeVibration();
  writeVoice();
  writeRefresh();
  std::make_shared<ui::AlertView>("提示", "保存成功", nullptr, "YES")->show();
}

}  // namespace shell
