#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/LineManager.h"
#include "data/records/BusBean.h"
#include "data/records/LineBean.h"
#include "platform/core/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"

namespace lines {

// The line detail container: the screen of one chosen bus line, a tab bar
// controller over the line diagram, the station list and the bus list. The
// line search ("toLineTable") and the lines through a station
// ("toLineTable2") push it with the chosen line in `_selectLine`, set before
// its view loads.
//
// It owns what its tabs share: the stops of both directions, the buses of
// the last poll of the shown direction (`gBusData`), the departure-time text
// and the boarding and alighting marks. A repeating timer polls the bus
// positions on the main thread (the first poll runs while the view loads);
// a reply with buses removes the loading overlay and refreshes the selected
// tab. A work thread ("threadFun:") fetches the departure times; its answer
// is handed to the main thread, where only the answer of the thread started
// last is kept. A tap on the title opens the direction chooser (an overlay
// on the navigation controller's view) whose two buttons switch the whole
// container to a direction; the tabs take the shown direction afresh when
// they appear. The map button opens the line map of the shown direction;
// polling goes on while the map or the ride diagram covers the container and
// stops when the container leaves the navigation stack, by "返回" or any
// other way. Timers, threads and overlays refer to it weakly.
//
// Main thread only (but for the body of its work thread). Made by the screen
// registry, owned by the navigation controller that shows it; it owns its
// tabs, timer and chooser.
class LineTabBarCtrl : public platform::ui::TabBarController, public platform::ui::GestureRecognizerDelegate {
 public:
  LineTabBarCtrl();
  ~LineTabBarCtrl() override;

  // The buses of the last poll of the shown direction, as the bus-position
  // request placed them.
  std::vector<data::BusBean> gBusData;
  data::LineManager _lineMan;
  // The line as the opening screen chose it; its `sxx` is the direction shown.
  std::optional<data::LineBean> _selectLine;
  std::shared_ptr<platform::ui::TapGestureRecognizer> _tapGesture;   // the chooser's background
  std::shared_ptr<platform::ui::TapGestureRecognizer> _tapGesture2;  // the title
  std::shared_ptr<platform::ui::Label> _titleLabel;
  // The two directions of the line with their stops in travel order.
  data::LineBean _line0;
  data::LineBean _line1;
  // The direction chooser.
  std::shared_ptr<platform::Image> _alertImg;
  std::shared_ptr<platform::ui::View> _maskView;
  std::shared_ptr<platform::ui::ImageView> _imgView;
  std::shared_ptr<platform::ui::Button> _buttonUp;
  std::shared_ptr<platform::ui::Button> _buttonDown;
  bool _bMask = false;
  // The departure-time text of the shown direction.
  std::optional<std::string> _busTimes;
  std::optional<std::string> _departTime;  // never assigned
  std::shared_ptr<platform::ui::ProgressHUD> _waitHUD;
  // The marked boarding and alighting stops of the shown direction, -1 for none.
  int64_t _onIndex = -1;
  int64_t _offIndex = -1;
  bool _backFlag = false;
  std::optional<std::string> _imei;
  std::shared_ptr<platform::Timer> _timer;
  bool _requestFlag = false;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void didReceiveMemoryWarning() override { TabBarController::didReceiveMemoryWarning(); }
  // Leaving the navigation stack by any way stops the polling.
  void didMoveToParentViewController(const std::shared_ptr<platform::ui::ViewController>& parent) override;

  // One poll of the bus positions of the shown direction.
  void timerFired();
  // After a poll with buses: the overlay goes, the selected tab redraws.
  void receiveNotification();
  void backBtn(platform::ui::Object* sender);
  void mapBtn(platform::ui::Object* sender);
  void prepareForSegue_sender(platform::ui::StoryboardSegue& segue, platform::ui::Object* sender) override;

  // The direction chooser.
  void InitMaskView();
  void LableClick(platform::ui::Object* sender);
  void showMaskView();
  void dissmissMaskView();
  void viewClick();
  void XiaXingClick();    // direction 0
  void ShangXingClick();  // direction 1
  bool gestureRecognizer_shouldReceiveTouch(platform::ui::GestureRecognizer& recognizer,
                                            const platform::ui::Touch& touch) override;

  // The line of a direction as the tabs take it: `_line0` for 0, `_line1`
  // for any other or an absent direction.
  const data::LineBean& lineForDirection(const std::optional<int64_t>& sxx) const {
    return sxx && *sxx == 0 ? _line0 : _line1;
  }
  // The line of the shown direction, as the tabs take it.
  const data::LineBean& shownLine() const { return lineForDirection(_selectLine ? _selectLine->sxx : std::nullopt); }
  // The table of a list tab whose view is `tabView`: between the navigation
  // bar (`navh` high, below the status bar) and the tab bar of `tabs` (when
  // there is one), white, not editing.
  static std::shared_ptr<platform::ui::TableView> listTable(const platform::ui::View& tabView, double navh,
                                                            LineTabBarCtrl* tabs, platform::ui::TableViewStyle style);
  // Counts the direction switches that changed the direction; a tab that
  // drew an older count takes the direction afresh.
  uint64_t directionSwitches() const { return directionSwitches_; }
  // Whether polling has stopped for good (the container left).
  bool hasLeft() const { return left_; }

 private:
  // Starts a "threadFun:" work thread for the departure times of the shown direction.
  void startDepartTimeThread();
  // The work thread's body: one request, its answer handed to the main thread.
  static void threadFun(std::weak_ptr<LineTabBarCtrl> container, uint64_t request, data::LineBean line,
                        std::string url);
  // The direction switch to `sxx`, whose line is `line`.
  void switchDirection(int64_t sxx, const data::LineBean& line);
  // Puts the chooser at `frame`, on top of everything, when it exists.
  void moveMask(const platform::Rect& frame, bool shown);
  // What leaving does however it happens: no buses, no timer, no chooser.
  void stopPolling();

  uint64_t departTimeRequests_ = 0;
  uint64_t directionSwitches_ = 0;
  bool left_ = false;
};

}  // namespace lines
