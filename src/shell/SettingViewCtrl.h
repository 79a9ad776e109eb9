#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/ViewController.h"

namespace shell {

// The settings: how many stops before the chosen stop the ride reminder
// fires, whether it vibrates, whether it speaks, and how often the bus
// positions refresh. Each change is stored at once in the user defaults
// ("remindType", "vibrationSwitch", "voiceSwitch", "busRefresh"), which the
// line screens read when they load; "保存" stores all four and confirms.
//
// Opened from the home screen's grid with "toSettingView"; a new one per
// visit, owned by the navigation controller. Main thread.
class SettingViewCtrl : public platform::ui::ViewController {
 public:
  SettingViewCtrl();

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void didReceiveMemoryWarning() override { ViewController::didReceiveMemoryWarning(); }

  void readConfig();
  void remindValueChanged(platform::ui::Object* sender);
  void refreshValueChanged(platform::ui::Object* sender);
  void vibrateValueChanged(platform::ui::Object* sender);
  void voiceValueChanged(platform::ui::Object* sender);
  void SaveBt(platform::ui::Object* sender);

  std::shared_ptr<platform::ui::SegmentedControl> remindType;
  std::shared_ptr<platform::ui::Switch> vibrationSwitch;
  std::shared_ptr<platform::ui::Switch> voiceSwitch;
  std::shared_ptr<platform::ui::SegmentedControl> refreshFrequency;
  std::shared_ptr<platform::ui::Button> saveButton;
  int64_t _remindIndex = 0;
  int64_t _vibrationIndex = 0;
  int64_t _voiceIndex = 0;
  int64_t _refreshIndex = 0;
  platform::UserDefaults* _object = nullptr;

 private:
  void writeRemind();
  void writeRefresh();
  void writeVibration();
  void writeVoice();
};

}  // namespace shell
