#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "data/records/BusBean.h"
#include "data/records/LineBean.h"
#include "lines/LineDetailTab.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace lines {

class LineTabBarCtrl;

// The bus list tab of the line detail container: one row per bus of the
// container's last poll of the shown direction, with its number, the stop it
// passed last, and how many stops and metres (kilometres from 1000 m on, in
// a straight line) it still has to go, to the terminal or, when the rider
// marked one on the line diagram, to the alighting or else the boarding stop
// while that stop lies ahead of it. Such a row carries "我要坐", which opens
// the ride diagram of that bus ("toLineTable2") with the line and both marks.
// Rows, marks and stops are checked against the lists as they stand: a row
// past the end of the buses is empty.
//
// Main thread only. Made by the screen registry as a tab of LineTabBarCtrl,
// which owns it; it refers to the container weakly.
class BusTableViewCtrl : public platform::ui::ViewController,
                         public platform::ui::TableViewDataSource,
                         public platform::ui::TableViewDelegate,
                         public LineDetailTab {
 public:
  std::optional<data::LineBean> _selectLine;
  // The shown direction's line, `stations` in travel order.
  std::optional<data::LineBean> _busLine;
  std::shared_ptr<platform::ui::TableView> _tableResult;
  std::optional<double> _navh;
  std::shared_ptr<platform::Image> _busIcon;
  std::weak_ptr<LineTabBarCtrl> _navCtrl;
  // The number of the bus whose "我要坐" was pressed last.
  std::optional<int64_t> _selectBus;

  void viewDidLoad() override;
  // Takes the container's direction afresh and reloads.
  void viewWillAppear(bool animated) override;
  void didReceiveMemoryWarning() override { ViewController::didReceiveMemoryWarning(); }
  // Shows the container's direction: its stops (or buses) become the rows.
  void showDirection(const data::LineBean& selectLine, const data::LineBean& line, uint64_t switches) override;
  // Reloads the rows with the container's last poll.
  void busesChanged(const std::optional<std::string>& busTimes) override;

  int tableView_numberOfRowsInSection(platform::ui::TableView& tableView, int section) override;
  std::optional<double> tableView_heightForRowAtIndexPath(platform::ui::TableView& tableView,
                                                          const platform::ui::IndexPath& indexPath) override;
  std::shared_ptr<platform::ui::TableViewCell> tableView_cellForRowAtIndexPath(
      platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;

  // The "我要坐" button of a bus.
  std::shared_ptr<platform::ui::Button> showBusDownButton(int64_t busCode);
  void buttonDown(platform::ui::Object* sender);
  void prepareForSegue_sender(platform::ui::StoryboardSegue& segue, platform::ui::Object* sender) override;

  // What a row says of one bus: the stop it passed, the target text and figures,
  // and whether it carries the button.
  struct RowText {
    std::string stop;
    std::string target;
    std::string figures;
    bool button = false;
  };
  RowText rowText(const data::BusBean& bus) const;
  // "3站,250米" or "3站,2公里" for a distance in metres.
  static std::string figuresText(int64_t stops, double metres);
};

}  // namespace lines
