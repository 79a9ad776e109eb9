#include "lines/StationLineViewCtrl.h"

#include <cmath>
#include <sstream>

#include "lines/LineRowText.h"
#include "lines/LineTabBarCtrl.h"
#include "platform/core/Console.h"
#include "platform/ui/StoryboardSegue.h"
#include "rows/RowCell.h"
#include "rows/SectionHeader.h"

namespace lines {

using namespace platform::ui;

namespace {

constexpr double kHeaderHeight = 32.0;

// A screen length as the console shows it: "64", "20.5".
std::string lengthText(double v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

}  // namespace

StationLineViewCtrl::StationLineViewCtrl() = default;

void StationLineViewCtrl::viewDidLoad() {
  ViewController::viewDidLoad();
  // The view begins below the navigation bar.
  setEdgesForExtendedLayout(RectEdge::None);
  auto root = view();
  platform::Console::print("self.view.top = " + lengthText(root->frame().minY()));

  const auto bounds = root->bounds();
  _tableResult =
      std::make_shared<TableView>(platform::Rect(0, 0, bounds.width(), bounds.height()), TableViewStyle::Plain);
  _tableResult->setBackgroundColor(platform::Color::whiteColor());
  _tableResult->setEditing_animated(false, false);
  _tableResult->setDelegate(this);
  _tableResult->setDataSource(this);
  root->addSubview(_tableResult);

  if (_selectStation && !_selectStation->empty()) _lineList = _stationMan.getStationLines(*_selectStation);
}

void StationLineViewCtrl::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // The container sizes the view below the navigation bar only after it has
  // loaded; the table follows, so that its last rows stay on the screen.
  if (_tableResult) {
    const auto bounds = view()->bounds();
    _tableResult->setFrame({0, 0, bounds.width(), bounds.height()});
  }
}

std::optional<double> StationLineViewCtrl::tableView_heightForHeaderInSection(TableView&, int) { return kHeaderHeight; }

std::shared_ptr<View> StationLineViewCtrl::tableView_viewForHeaderInSection(TableView&, int section) {
  if (section != 0) return nullptr;
  return rows::makeSectionHeader(view()->bounds().width(), kHeaderHeight,
                                 selectStation() + "-共" + std::to_string(_lineList.size()) + "条线路", 0.5);
}

int StationLineViewCtrl::tableView_numberOfRowsInSection(TableView&, int) { return static_cast<int>(_lineList.size()); }

std::shared_ptr<TableViewCell> StationLineViewCtrl::tableView_cellForRowAtIndexPath(TableView& tableView,
                                                                                    const IndexPath& indexPath) {
  auto cell = rows::makeRowCell(tableView);
  rows::styleLineRow(*cell, 12.0);
  if (indexPath.row >= 0 && static_cast<size_t>(indexPath.row) < _lineList.size()) {
    const auto& line = _lineList[static_cast<size_t>(indexPath.row)];
    cell->textLabel()->setText(lineRowText(line));
  }
  return cell;
}

void StationLineViewCtrl::tableView_didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath) {
  // A stale row index (beyond the list as it stands now) does nothing.
  if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= _lineList.size()) return;
  _selectLine = _lineList[static_cast<size_t>(indexPath.row)];
  performSegueWithIdentifier("toLineTable2", this);
}

void StationLineViewCtrl::prepareForSegue_sender(StoryboardSegue& segue, Object*) {
  // Any other kind of destination is left alone.
  if (auto container = std::dynamic_pointer_cast<LineTabBarCtrl>(segue.destinationViewController()))
    container->_selectLine = _selectLine;
}

}  // namespace lines
