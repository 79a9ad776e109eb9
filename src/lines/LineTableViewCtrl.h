#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "data/records/LineBean.h"
#include "lines/LineDetailTab.h"
#include "lines/diagram/DiagramViewCtrl.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ProgressHUD.h"

namespace lines {

class LineTabBarCtrl;

// The line diagram tab of the line detail container: the stops of the shown
// direction as a serpentine chain (see DiagramViewCtrl), with a bus view for
// each bus of the container's last poll, reused from redraw to redraw. The
// stops are laid out on the first draw and again after each change of
// direction; the container asks for a redraw after each poll with buses.
//
// A tap on a stop opens a pop-up above it whose left half marks the stop as
// the boarding stop and whose right half as the alighting stop (which may
// not lie before the boarding stop); a mark is shown over the stop's image,
// written into the container for the bus list, and followed by a two-second
// hint to choose a bus there. Every index is checked against the stops of
// the current layout; a tap where a closed pop-up stood does nothing.
//
// Main thread only. Made by the screen registry as a tab of LineTabBarCtrl,
// which owns it; it refers to the container weakly.
class LineTableViewCtrl : public DiagramViewCtrl, public platform::ui::AlertViewDelegate, public LineDetailTab {
 public:
  // The line as chosen in the container; its `sxx` is the direction shown.
  std::optional<data::LineBean> _selectLine;
  std::shared_ptr<platform::Image> _popIcon;
  std::weak_ptr<LineTabBarCtrl> _navCtrl;
  // One bus view per bus of the last drawn poll.
  std::optional<std::vector<std::shared_ptr<platform::ui::ImageView>>> _busViews;
  // The boarding/alighting pop-up and its two halves' images.
  std::shared_ptr<platform::ui::ImageView> _onView, _offView, _onOffView;
  // The stop last touched, -1 for none (also after every new layout).
  int64_t _staIndex = -1;
  // The hint shown after a mark is set.
  std::shared_ptr<platform::ui::ProgressHUD> _waitHUD;

  void viewDidLoad() override;
  // Takes the container's direction afresh when it changed since the last draw.
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override { (void)animated; }
  void didReceiveMemoryWarning() override { DiagramViewCtrl::didReceiveMemoryWarning(); }
  void InitImage() override;

  void PaintGraph(platform::GraphicsContext& ctx) override;
  void PaintBuses(platform::GraphicsContext& ctx) override;

  void touchesBegan_withEvent(const platform::ui::TouchSet& touches, const platform::ui::Event* event) override;
  void onButtonDown(platform::ui::Object* sender);
  void offButtonDown(platform::ui::Object* sender);

  // Shows `line` of the chosen line `selectLine`: laid out anew at the next
  // draw, which it asks for. `switches` is the container's count of direction
  // switches that this picture belongs to.
  void showDirection(const data::LineBean& selectLine, const data::LineBean& line, uint64_t switches) override;
  // Redraws the buses of the container's last poll.
  void busesChanged(const std::optional<std::string>& busTimes) override;

 private:
  std::shared_ptr<LineTabBarCtrl> container() const { return _navCtrl.lock(); }
  // The stop image of `_staIndex`, or none when it names no stop of the layout.
  std::shared_ptr<platform::ui::ImageView> touchedStop() const;
  void showHint();
  void alert(const std::string& message);

  uint64_t shownSwitches_ = 0;
};

}  // namespace lines
