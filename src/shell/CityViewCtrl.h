#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "data/CityManager.h"
#include "data/records/SwitchCity.h"
#include "platform/core/Thread.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ViewController.h"

namespace shell {

// The city choice: a segmented control for the located city (its second
// segment shows the located name), one for the chosen city (its second
// segment opens a picker of the city directory with a small toolbar), and
// "完成", which stores the city under the picker as the rider's choice and
// switches to it on the work thread "reSetParams2:" (server addresses, the
// city's stop table downloaded anew with the histories emptied, menu and
// adverts) while a progress overlay covers the screen.
//
// Opened from the home screen with "toCityView"; owned by the navigation
// controller. Main thread; the work thread holds the screen weakly and hands
// its alert and the overlay's removal to the main thread. Switches run one
// after the other, each reading the city chosen last.
class CityViewCtrl : public platform::ui::ViewController,
                     public platform::ui::PickerViewDataSource,
                     public platform::ui::PickerViewDelegate,
                     public platform::ui::AlertViewDelegate {
 public:
  // Posted (to the main thread) when a switch has stored its city and
  // loaded its menu, whichever screen is on show then.
  static constexpr const char* kCityStoredNotification = "CityViewCtrlCityStored";

  CityViewCtrl();

  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void didReceiveMemoryWarning() override { ViewController::didReceiveMemoryWarning(); }

  // New toolbar items on every read.
  std::shared_ptr<platform::ui::BarButtonItem> addButtonItem();
  std::shared_ptr<platform::ui::BarButtonItem> cameraButtonItem();
  static std::shared_ptr<platform::ui::BarButtonItem> flexibleSpaceBarButtonItem();
  void configureToolbar();

  void actionGPS(platform::ui::Object* sender);
  void actionCity(platform::ui::Object* sender);
  void PickerViewAppear();
  void PickerViewHidden();
  void HiddenAction(platform::ui::Object* sender);
  void SetCityAction(platform::ui::Object* sender);

  int numberOfComponentsInPickerView(platform::ui::PickerView& picker) override;
  int pickerView_numberOfRowsInComponent(platform::ui::PickerView& picker, int component) override;
  std::string pickerView_titleForRow_forComponent(platform::ui::PickerView& picker, int row, int component) override;
  void pickerView_didSelectRow_inComponent(platform::ui::PickerView& picker, int row, int component) override;

  std::shared_ptr<data::CityManager> _cityMan;
  std::vector<data::SwitchCity> _arrCity;
  std::optional<data::SwitchCity> _swCity;
  std::shared_ptr<platform::ui::SegmentedControl> segmentGps;
  std::shared_ptr<platform::ui::SegmentedControl> segmentCity;
  std::shared_ptr<platform::ui::PickerView> cityPicker;
  std::shared_ptr<platform::ui::Toolbar> toolbar;
  std::shared_ptr<platform::ui::ProgressHUD> _waitHUD;
  std::shared_ptr<platform::ThreadHandle> _thread;

 private:
  // The body of "reSetParams2:", holding the screen weakly.
  static void reSetParams2(const std::weak_ptr<CityViewCtrl>& weak, const std::shared_ptr<data::CityManager>& cityMan);
};

}  // namespace shell
