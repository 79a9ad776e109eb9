/*
 * Builds the city choice screen and fills its picker from the city manager's switch city list.
 * When "完成" is pressed, the picked city is stored and the switch runs on a work thread. Control
 * passes from the segment targets to PickerViewAppear, from the picker delegate into _swCity, and
 * from SetCityAction into reSetParams2. reSetParams2 applies the server addresses, updates the
 * city server, loads the interface and posts kCityStoredNotification. A file-wide mutex runs
 * switches one at a time, and the work thread reaches the screen only through a weak pointer.
 */
#include "shell/CityViewCtrl.h"

#include <mutex>

#include "data/ConstData.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "shell/CityResolution.h"
#include "shell/ScreenLayout.h"

namespace shell {
using data::ConstData;
using platform::RunLoop;
using platform::Seconds;
namespace ui = platform::ui;

namespace {
// The whole of one city switch runs under this lock, so that a second switch
// (from a new city screen, or this one after its overlay) starts only when
// the first has ended, and then reads the city chosen last.
std::mutex g_switchMutex;

std::shared_ptr<ui::Label> caption(const std::string& text, double y) {
  return ScreenLayout::caption(text, y, 15, platform::Color::darkGrayColor());
}
}  // namespace

// The picker and toolbar exist from construction so viewDidLoad can place them; the segmented
// controls are made later, in loadView.
CityViewCtrl::CityViewCtrl()
    : cityPicker(std::make_shared<ui::PickerView>()), toolbar(std::make_shared<ui::Toolbar>()) {
  setEdgesForExtendedLayout(ui::RectEdge::None);
  setTitle("选择城市");
}

void CityViewCtrl::loadView() {
  // The screen definition: two captions and the two segmented controls.
  auto v = ScreenLayout::rootView(*this, platform::Color::rgb255(239, 239, 244));
  v->addSubview(caption("定位城市", 24));
  segmentGps = std::make_shared<ui::SegmentedControl>(std::vector<std::string>{"GPS定位", "定位中..."});
  segmentGps->setFrame({20, 52, 280, 36});
  segmentGps->setSelectedSegmentIndex(0);
  v->addSubview(segmentGps);
  v->addSubview(caption("当前城市", 112));
  segmentCity = std::make_shared<ui::SegmentedControl>(std::vector<std::string>{"切换城市", "选择城市"});
  segmentCity->setFrame({20, 140, 280, 36});
  segmentCity->setSelectedSegmentIndex(0);
  v->addSubview(segmentCity);
  setView(v);
}

void CityViewCtrl::viewDidLoad() {
  ViewController::viewDidLoad();
  _cityMan = data::CityManager::getInstance();
  _waitHUD = std::make_shared<ui::ProgressHUD>(view());
  _waitHUD->dimBackground = true;
  _waitHUD->labelText = "\u00A0下载城市信息...";

  // The located segment shows "定位中..." while no name is known; the chosen segment prefers the
  // stored choice, then the located name, then ConstData::kNoCityName.
  const std::string located = ConstData::locCityName();
  segmentGps->setTitle_forSegmentAtIndex(located.empty() ? "定位中..." : located, 1);
  const auto chosen = _cityMan->getSelectedCity();
  segmentCity->setTitle_forSegmentAtIndex(chosen && !chosen->empty() ? *chosen
                                          : !located.empty()         ? located
                                                                     : ConstData::kNoCityName,
                                          1);
  segmentGps->addTarget(this, &CityViewCtrl::actionGPS, ui::ControlEvent::ValueChanged);
  segmentCity->addTarget(this, &CityViewCtrl::actionCity, ui::ControlEvent::ValueChanged);

  cityPicker->setDataSource(this);
  cityPicker->setDelegate(this);
  cityPicker->setBackgroundColor(platform::Color::whiteColor());
  view()->addSubview(cityPicker);

  toolbar->barStyle = ui::BarStyle::BlackTranslucent;
  toolbar->translucent = true;
  toolbar->tintColor = platform::Color::greenColor();
  view()->addSubview(toolbar);
  configureToolbar();

  // Both picker and toolbar start at y = H, just below the bottom edge and out of sight, until
  // PickerViewAppear slides them up.
  const double W = view()->bounds().width(), H = view()->bounds().height();
  cityPicker->setFrame({0, H, W, 216});
  toolbar->setFrame({0, H, W, 30});

  // The first record is preselected, so "完成" without touching the picker still picks a city; an
  // empty list leaves _swCity empty.
  for (const auto& city : _cityMan->getSwitchCityList()) _arrCity.push_back(city);
  if (!_arrCity.empty()) _swCity = _arrCity.front();
  cityPicker->reloadAllComponents();
}

void CityViewCtrl::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  // With no directory records nothing can be chosen, so this alert appears on every appearance of
  // the screen.
  if (_arrCity.empty())
    std::make_shared<ui::AlertView>("提示", "远程服务器获取失败，无法选择城市，请稍后再试！", this, "确定")->show();
}

std::shared_ptr<ui::BarButtonItem> CityViewCtrl::addButtonItem() {
  return std::make_shared<ui::BarButtonItem>("隐藏", ui::BarButtonItemStyle::Done,
                                             ui::targetAction(this, &CityViewCtrl::HiddenAction));
}

std::shared_ptr<ui::BarButtonItem> CityViewCtrl::cameraButtonItem() {
  return std::make_shared<ui::BarButtonItem>("完成", ui::BarButtonItemStyle::Done,
                                             ui::targetAction(this, &CityViewCtrl::SetCityAction));
}

std::shared_ptr<ui::BarButtonItem> CityViewCtrl::flexibleSpaceBarButtonItem() {
  return std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::FlexibleSpace);
}

void CityViewCtrl::configureToolbar() {
  toolbar->setItems_animated({addButtonItem(), flexibleSpaceBarButtonItem(), cameraButtonItem()}, true);
}

// Only the second segment reacts; the alert leaves that segment selected.
void CityViewCtrl::actionGPS(ui::Object*) {
  if (segmentGps->selectedSegmentIndex() == 1)
    std::make_shared<ui::AlertView>("提示", "未知城市", this, "确定")->show();
}

void CityViewCtrl::actionCity(ui::Object*) {
  if (segmentCity->selectedSegmentIndex() == 1) PickerViewAppear();
}

// With H = 504 the toolbar spans 258 to 288 and the picker 288 to 504, so the toolbar sits
// directly on the picker's top edge.
void CityViewCtrl::PickerViewAppear() {
  const double W = view()->bounds().width(), H = view()->bounds().height();
  ui::View::animateWithDuration(0.3, [&] {
    toolbar->setFrame({0, H - 246, W, 30});
    cityPicker->setFrame({0, H - 216, W, 216});
  });
}

void CityViewCtrl::PickerViewHidden() {
  const double W = view()->bounds().width(), H = view()->bounds().height();
  ui::View::animateWithDuration(0.3, [&] {
    toolbar->setFrame({0, H, W, 30});
    cityPicker->setFrame({0, H, W, 216});
  });
}

void CityViewCtrl::HiddenAction(ui::Object*) { PickerViewHidden(); }

// Stores the choice, shows the overlay and starts the switch; the 60-second timer holds the
// overlay weakly and removes it even when the thread has not finished.
void CityViewCtrl::SetCityAction(ui::Object*) {
  if (_swCity && _swCity->cityName && !_swCity->cityName->empty()) {
    segmentCity->setTitle_forSegmentAtIndex(*_swCity->cityName, 1);
    _cityMan->setSelectedCity(*_swCity);
    view()->addSubview(_waitHUD);
    _waitHUD->show(true);
    RunLoop::main().after(
        Seconds(60.0), ui::weakCall(std::weak_ptr<ui::ProgressHUD>(_waitHUD), &ui::ProgressHUD::removeFromSuperview));
    // The thread gets a weak screen and its own shared city manager, so it can keep running after
    // the screen is gone.
    auto weak = ui::weakThis(this);
    auto cityMan = _cityMan;
    _thread = platform::ThreadHandle::startNew("reSetParams2:", [weak, cityMan] { reSetParams2(weak, cityMan); });
  } else {
    // A record without a name is not stored; only the segment title changes.
    segmentCity->setTitle_forSegmentAtIndex(ConstData::kNoCityName, 1);
  }
  PickerViewHidden();
}

void CityViewCtrl::reSetParams2(const std::weak_ptr<CityViewCtrl>& weak,
                                const std::shared_ptr<data::CityManager>& cityMan) {
  std::lock_guard lock(g_switchMutex);
  // Rereads the chosen code from the city manager rather than from this screen's _swCity, so it
  // uses whatever setSelectedCity stored last.
  const auto records = cityMan->querySwitchCityByCode(cityMan->getSelectedCityCode());
  if (!records.empty()) CityResolution::use(records.front());
  // The addresses are applied before updateCityServer runs; the record becomes the current switch
  // city only when that update succeeds, and on failure an alert is posted to the main thread.
  const bool ok = cityMan->updateCityServer(true);
  if (!ok) {
    RunLoop::main().post([] { std::make_shared<ui::AlertView>("提示", "公交信息下载失败！", nullptr, "YES")->show(); });
  } else if (!records.empty()) {
    cityMan->setCurrentSwitchCity(records.front());
  }
  // The interface is loaded and the notification is posted whether or not the update succeeded.
  cityMan->loadInterface(true);
  platform::NotificationCenter::defaultCenter().postNotification({kCityStoredNotification, {}});
  // The overlay is removed on the main thread, and only while the screen still exists.
  ui::postToMain(weak, [](CityViewCtrl& me) {
    if (me._waitHUD) me._waitHUD->removeFromSuperview();
  });
}

int CityViewCtrl::numberOfComponentsInPickerView(ui::PickerView&) { return 1; }

int CityViewCtrl::pickerView_numberOfRowsInComponent(ui::PickerView&, int) { return static_cast<int>(_arrCity.size()); }

std::string CityViewCtrl::pickerView_titleForRow_forComponent(ui::PickerView&, int row, int) {
  // Out-of-range rows give an empty title instead of indexing past _arrCity.
  if (row < 0 || row >= static_cast<int>(_arrCity.size())) return {};
  return _arrCity[static_cast<size_t>(row)].cityName.value_or("");
}

// Only the last selected row is kept; nothing is stored until "完成" is pressed.
void CityViewCtrl::pickerView_didSelectRow_inComponent(ui::PickerView&, int row, int) {
  if (row >= 0 && row < static_cast<int>(_arrCity.size())) _swCity = _arrCity[static_cast<size_t>(row)];
}

}  // namespace shell
