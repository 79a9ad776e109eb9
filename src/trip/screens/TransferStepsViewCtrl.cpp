/*
 * Shows one chosen trip plan as a table: row 0 is the start, rows 1 to n are the steps and row n+1
 * is the destination. `_sendType` picks the source, either a map-kit route in `_selectLine` or a
 * local plan whose steps `viewWillAppear` rebuilds through `_transferMan` into `_selectLine2`.
 * `stepCount` and `stepRow` hide which source is in use, so the table callbacks read both kinds
 * the same way. Cells are reused, so every view a cell gets is tagged and removed before the cell
 * is drawn again.
 */
#include "trip/screens/TransferStepsViewCtrl.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/StoryboardSegue.h"
#include "platform/ui/Window.h"
#include "trip/screens/PlanKind.h"
#include "trip/screens/RouteMapDestination.h"

namespace trip {

using namespace platform::ui;
using platform::map::TransitStepType;

namespace {

constexpr const char* kCellId = "cellid";
// Every row is this high, and a step's text label is given the same height.
constexpr double kRowHeight = 60.0;
// Views this screen adds to a cell, taken off again when the cell is reused.
constexpr int kRowViewTag = 4108;

}  // namespace

// The root view is the window height minus the status and navigation bars, and it is white.
void TransferStepsViewCtrl::loadView() {
  // As the screen definition lays it out: below the navigation bar.
  auto v = std::make_shared<View>(
      platform::Rect(0, 0, Window::kWidth, Window::kHeight - Window::kStatusBarHeight - NavigationBar::kHeight));
  v->setBackgroundColor(platform::Color::whiteColor());
  setView(v);
}

void TransferStepsViewCtrl::viewDidLoad() {
  ViewController::viewDidLoad();
  setEdgesForExtendedLayout(RectEdge::None);
  const auto bounds = view()->bounds();
  // The table fills the view's bounds. It exists only once `viewDidLoad` has run, which is why
  // `viewWillAppear` checks it before reloading.
  _tableResult =
      std::make_shared<TableView>(platform::Rect(0, 0, bounds.width(), bounds.height()), TableViewStyle::Plain);
  _tableResult->setBackgroundColor(platform::Color::whiteColor());
  _tableResult->setEditing_animated(false, false);
  _tableResult->setDataSource(this);
  _tableResult->setDelegate(this);
  _tableResult->setSeparatorStyle(TableViewCellSeparatorStyle::None);
  // The images are loaded once here and shared by every cell that
  // `tableView_cellForRowAtIndexPath` builds.
  _startIcon = platform::Image::named("stationlist_start_bubble");
  _endIcon = platform::Image::named("stationlist_finishi_bubble");
  _lineIcon = platform::Image::named("staitonlist_stationline");
  _walkIcon = platform::Image::named("bustransfer_walkway");
  _busIcon = platform::Image::named("bustransfer_busway");
  view()->addSubview(_tableResult);
}

void TransferStepsViewCtrl::viewWillAppear(bool) {
  // The map button is added for a map route and taken off again in `viewWillDisappear`. For a
  // local plan with no `_selectPlan`, `_selectLine2` keeps whatever it held before.
  if (_sendType == kMapRoute) {
    navigationItem()->rightBarButtonItem = std::make_shared<BarButtonItem>(
        BarButtonSystemItem::Bookmarks, targetAction(this, &TransferStepsViewCtrl::RightBtnAction));
  } else if (_selectPlan) {
    // Rebuilt at every appearance: the stop table may have changed meanwhile.
    _selectLine2 = _transferMan.getTransferSteps(*_selectPlan);
  }
  // Reloads so the row count follows steps that may just have been rebuilt.
  if (_tableResult) _tableResult->reloadData();
}

void TransferStepsViewCtrl::viewWillDisappear(bool) {
  if (_sendType == kMapRoute) navigationItem()->rightBarButtonItem = nullptr;
}

void TransferStepsViewCtrl::RightBtnAction(Object*) { performSegueWithIdentifier("toMapLine", this); }

void TransferStepsViewCtrl::prepareForSegue_sender(StoryboardSegue& segue, Object*) {
  // Only a `RouteMapDestination` destination is handed `_selectLine`; any other destination is
  // left untouched.
  if (auto map = std::dynamic_pointer_cast<RouteMapDestination>(segue.destinationViewController()))
    map->setRoute(_selectLine);
}

// Gives no value when `_sendType` is unset or of another kind, or when no plan is set, and the
// table then has no rows. A map route without a steps list gives 0, so only its start and
// destination rows show.
std::optional<size_t> TransferStepsViewCtrl::stepCount() const {
  if (_sendType == kMapRoute) {
    if (!_selectLine) return std::nullopt;
    return _selectLine->steps ? _selectLine->steps->size() : 0;
  }
  if (_sendType == kLocalPlan) {
    if (!_selectLine2) return std::nullopt;
    return _selectLine2->steps.size();
  }
  return std::nullopt;
}

// Precondition: `stepCount` gave a value and `index` is below it, since `at` throws otherwise. A
// step of any other type gets no icon.
TransferStepsViewCtrl::StepRow TransferStepsViewCtrl::stepRow(size_t index) const {
  StepRow row;
  if (_sendType == kMapRoute) {
    const auto& step = _selectLine->steps->at(index);
    // A subway ride has no icon of its own: it shows as a ride.
    if (step.stepType == static_cast<int>(TransitStepType::Bus) ||
        step.stepType == static_cast<int>(TransitStepType::Subway)) {
      row.icon = _busIcon;
    } else if (step.stepType == static_cast<int>(TransitStepType::Walking)) {
      row.icon = _walkIcon;
    }
    row.text = step.instruction.value_or("");
    return row;
  }
  const auto& step = _selectLine2->steps.at(index);
  // In a local plan, type 0 shows the bus icon and type 1 the walk icon.
  if (step.type == 0) {
    row.icon = _busIcon;
  } else if (step.type == 1) {
    row.icon = _walkIcon;
  }
  row.text = step.description.value_or("");
  // Local plan text wraps over as many lines as it needs; map route instructions stay on one line.
  row.wraps = true;
  return row;
}

int TransferStepsViewCtrl::tableView_numberOfRowsInSection(TableView&, int) {
  const auto steps = stepCount();
  // Two rows are added for the start and the destination. For example, 3 steps give 5 rows, and no
  // plan gives 0 rows.
  return steps ? static_cast<int>(*steps) + 2 : 0;
}

std::optional<double> TransferStepsViewCtrl::tableView_heightForRowAtIndexPath(TableView&, const IndexPath&) {
  return kRowHeight;
}

std::shared_ptr<TableViewCell> TransferStepsViewCtrl::tableView_cellForRowAtIndexPath(TableView& tableView,
                                                                                      const IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCellWithIdentifier(kCellId);
  if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, kCellId);
  auto content = cell->contentView();
  while (auto old = content->viewWithTag(kRowViewTag)) old->removeFromSuperview();

  const auto steps = stepCount();
  const int row = indexPath.row;
  // `stepCount` is read again, and a row outside 0 to n+1 gets back the emptied cell.
  if (!steps || row < 0 || row > static_cast<int>(*steps) + 1) return cell;
  // The width comes from the controller's view, not from the cell.
  const double width = view()->bounds().width();
  auto add = [&](const std::shared_ptr<View>& v) {
    v->setTag(kRowViewTag);
    content->addSubview(v);
  };
  auto iconAt = [&](const std::shared_ptr<platform::Image>& image) {
    auto icon = std::make_shared<ImageView>(image);
    // The icon sits at x 10 at the top of the row, at the image's own size.
    icon->setFrame({10, 0, icon->frame().width(), icon->frame().height()});
    add(icon);
    return icon;
  };
  auto label = [&](const platform::Rect& frame, double size) {
    auto l = std::make_shared<Label>(frame);
    l->setBackgroundColor(platform::Color::whiteColor());
    l->setFont(platform::Font::boldSystemFontOfSize(size));
    l->setTextAlignment(platform::TextAlignment::Left);
    add(l);
    return l;
  };

  const bool first = row == 0;
  // The first and last rows show the start or finish bubble and a one-line name in 16-point bold.
  if (first || row == static_cast<int>(*steps) + 1) {
    iconAt(first ? _startIcon : _endIcon);
    auto name = label({60, 10, width - 80, 30}, 16);
    name->setNumberOfLines(1);
    if (_sendType == kMapRoute) {
      const auto& place = first ? _start : _end;
      // A missing place or a missing name shows empty text.
      name->setText(place ? place->name.value_or("") : "");
    } else {
      name->setText((first ? _start2 : _end2).value_or(""));
    }
    return cell;
  }

  // Row 1 is step 0.
  const StepRow step = stepRow(static_cast<size_t>(row - 1));
  // Without an icon the connecting line hangs where a ride's icon would end.
  const double iconHeight = step.icon ? iconAt(step.icon)->frame().height() : (_busIcon ? _busIcon->size().height : 0);
  auto line = std::make_shared<ImageView>(_lineIcon);
  const double lineWidth = line->frame().width();
  line->setFrame({30 - lineWidth / 2, iconHeight, lineWidth, line->frame().height()});
  add(line);
  auto text = label({60, 0, width - 80, kRowHeight}, 12);
  text->setLineBreakMode(platform::LineBreakMode::WordWrapping);
  // A value of 0 lets the label use as many lines as the text needs.
  text->setNumberOfLines(step.wraps ? 0 : 1);
  text->setText(step.text);
  return cell;
}

}  // namespace trip
