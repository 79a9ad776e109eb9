/*
 * Shows one direction of a bus line as a stop list and answers taps on a stop with a real-time
 * arrival text. On load it copies the line, the shown direction and the departure texts from its
 * LineTabBarCtrl, and showLine brings in the container's direction again on each appearance and
 * each showDirection call. Each row shows busCount's count over the container's gBusData. A tap
 * sends copied values to a detached thread guarded by _threadFlg, and the posted answer is shown
 * and clears the flag.
 */
#include "lines/StationTableViewCtrl.h"

#include <sstream>

#include "data/BusMonitor.h"
#include "data/ConstData.h"
#include "lines/LineTabBarCtrl.h"
#include "platform/core/Console.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Thread.h"
#include "platform/graphics/Bundle.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"

namespace lines {

using data::ConstData;
using namespace platform::ui;
using platform::Rect;

namespace {

// The header height holds the header view's two stacked strips, 32 plus 18 points.
constexpr double kRowHeight = 50;
constexpr double kHeaderHeight = 50;
constexpr double kArrivalSeconds = 2.0;

std::shared_ptr<platform::Image> bundleImage(const std::string& name) {
  auto path = platform::Bundle::pathForResource(name, "png");
  return path ? platform::Image::fromFile(*path) : nullptr;
}

platform::Size sizeOf(const std::shared_ptr<platform::Image>& image) {
  return image ? image->size() : platform::Size{};
}

std::shared_ptr<Label> headerLabel(const Rect& frame, const std::string& text) {
  auto label = std::make_shared<Label>(frame);
  label->setBackgroundColor(platform::Color::rgb255(168, 154, 137));
  label->setFont(platform::Font::fontWithName("HelveticaNeue", 12));
  label->setTextColor(platform::Color::blackColor());
  label->setTextAlignment(platform::TextAlignment::Left);
  label->setLineBreakMode(platform::LineBreakMode::WordWrapping);
  label->setText(text);
  return label;
}

// A stop record as the console shows it.
std::string describe(const data::StationBean& s) {
  std::ostringstream out;
  out << "StationBean: stationId=" << (s.stationId ? std::to_string(*s.stationId) : "(null)")
      << " stationName=" << s.stationName.value_or("(null)") << " sxx=" << (s.sxx ? std::to_string(*s.sxx) : "(null)");
  return out.str();
}

}  // namespace

void StationTableViewCtrl::viewDidLoad() {
  ViewController::viewDidLoad();
  // Another kind of container, or none, leaves the screen with no direction and so with no rows.
  auto tabs = std::dynamic_pointer_cast<LineTabBarCtrl>(tabBarController());
  _navCtrl = tabs;
  _stationIcon = bundleImage("staitonlist_station");
  _stationBegin = bundleImage("stationlist_start_bubble");
  _stationEnd = bundleImage("stationlist_finishi_bubble");
  _stationLine = bundleImage("staitonlist_stationline");
  _comingIcon = bundleImage("staitonlist_station_coming_solid");
  // Departure texts are copied only when present, so an absent one never erases a value already
  // held.
  if (tabs) {
    _selectLine = tabs->_selectLine;
    _busLine = tabs->shownLine();
    if (tabs->_busTimes) _busTimes = tabs->_busTimes;
    if (tabs->_departTime) _departTime = tabs->_departTime;
  }
  auto nav = navigationController();
  _navh = nav ? nav->navigationBar()->bounds().height() : 0.0;
  _tableResult = LineTabBarCtrl::listTable(*view(), *_navh, tabs.get(), TableViewStyle::Grouped);
  _tableResult->setDelegate(this);
  _tableResult->setDataSource(this);
  _tableResult->setSeparatorStyle(TableViewCellSeparatorStyle::None);
  view()->addSubview(_tableResult);
}

// With the container alive the direction is taken afresh from it; otherwise the rows only reload
// with what the screen already holds.
void StationTableViewCtrl::viewWillAppear(bool) {
  if (auto tabs = _navCtrl.lock())
    showLine(tabs->_selectLine, tabs->shownLine());
  else if (_tableResult)
    _tableResult->reloadData();
}

void StationTableViewCtrl::showLine(const std::optional<data::LineBean>& selectLine,
                                    const std::optional<data::LineBean>& line) {
  // Directions compare by sxx alone; a missing line and a line without sxx both give nullopt, so
  // switching between them does not count as another direction.
  const auto sxxOf = [](const std::optional<data::LineBean>& l) { return l ? l->sxx : std::nullopt; };
  const bool another = sxxOf(_busLine) != sxxOf(line);
  _selectLine = selectLine;
  _busLine = line;
  if (!_tableResult) return;
  // Scrolls to the very top, past the inset, so a new direction starts at its first stop.
  if (another) _tableResult->setContentOffset({0, -_tableResult->adjustedContentInset().top});
  _tableResult->reloadData();
}

std::optional<double> StationTableViewCtrl::tableView_heightForHeaderInSection(TableView&, int) {
  return kHeaderHeight;
}

std::shared_ptr<View> StationTableViewCtrl::tableView_viewForHeaderInSection(TableView&, int section) {
  if (section != 0) return nullptr;
  const double w = view()->bounds().width();
  auto header = std::make_shared<View>(Rect(0, 0, w, 32));
  header->addSubview(headerLabel({0, 0, w, 32}, "首末班发车时间：" + _busTimes.value_or("")));
  header->addSubview(headerLabel({0, 32, w, 18}, _departTime ? "发车时间：" + *_departTime : ""));
  return header;
}

int StationTableViewCtrl::tableView_numberOfRowsInSection(TableView&, int) {
  return _busLine ? static_cast<int>(_busLine->stations.size()) : 0;
}

std::optional<double> StationTableViewCtrl::tableView_heightForRowAtIndexPath(TableView&, const IndexPath&) {
  return kRowHeight;
}

// Counts buses by their leftStation number k against the row, in the shown line's direction; no
// container, no line, or a bus without k adds nothing.
int StationTableViewCtrl::busCount(size_t row) const {
  auto tabs = _navCtrl.lock();
  if (!tabs || !_busLine) return 0;
  const int64_t n = static_cast<int64_t>(_busLine->stations.size()), r = static_cast<int64_t>(row);
  // sxx 0 numbers stops in row order; any other or absent sxx numbers them from the far end.
  const bool up = _busLine->sxx && *_busLine->sxx == 0;
  int count = 0;
  for (const auto& bus : tabs->gBusData) {
    if (!bus.leftStation) continue;
    // Example with 10 stops: going up, k 3 counts on row 3; the other way, k 4 counts on row 10 -
    // 4 + 1 = 7 and k 9 on row 0.
    const int64_t k = *bus.leftStation;
    // The first row counts the buses that have left the first stop, every
    // other row the buses whose next stop it is.
    if (up)
      count += r == 0 ? k == 1 : k == r;
    else
      count += r == 0 ? k >= n - 1 : k == n - r + 1;
  }
  return count;
}

std::shared_ptr<TableViewCell> StationTableViewCtrl::tableView_cellForRowAtIndexPath(TableView& tableView,
                                                                                     const IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCellWithIdentifier("cellid");
  if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "cellid");
  // Everything of the row goes on a new background view: nothing of a reused row remains.
  auto back = std::make_shared<View>(Rect(0, 0, cell->frame().width(), cell->frame().width()));
  cell->setBackgroundView(back);
  cell->setSelectionStyle(TableViewCellSelectionStyle::None);
  cell->textLabel()->setText("");
  if (!_busLine || indexPath.row < 0 || indexPath.row >= static_cast<int>(_busLine->stations.size())) return cell;

  const size_t r = static_cast<size_t>(indexPath.row), n = _busLine->stations.size();
  const double W = view()->bounds().width();
  const int count = busCount(r);
  // The last stop gets no coming mark even when buses count on its row.
  const bool last = r + 1 >= n;
  if (count >= 1 && !last) {
    const auto s = sizeOf(_comingIcon);
    auto coming = std::make_shared<ImageView>(Rect(6, 0, _ratio * s.width, _ratio * s.height));
    coming->setImage(_comingIcon);
    back->addSubview(coming);
  }
  // Text begins 10 points past the scaled stop icon: a 20-point icon puts it at 0.8 × 20 + 10 =
  // 26.
  const double textX = _ratio * sizeOf(_stationIcon).width + 10;
  auto name = std::make_shared<Label>(Rect(textX, 2, _ratio * W, 22));
  name->setBackgroundColor(platform::Color::whiteColor());
  name->setFont(platform::Font::boldSystemFontOfSize(18));
  name->setTextAlignment(platform::TextAlignment::Left);
  name->setTextColor(count >= 1 ? platform::Color::greenColor() : platform::Color::blackColor());
  // A long name takes a smaller font before it is cut short.
  name->setAdjustsFontSizeToFitWidth(true);
  name->setMinimumScaleFactor(0.7);
  name->setText(_busLine->stations[r].stationName.value_or(""));
  back->addSubview(name);

  auto buses = std::make_shared<Label>(Rect(textX, 24, _ratio * W, 12));
  buses->setBackgroundColor(platform::Color::whiteColor());
  buses->setFont(platform::Font::boldSystemFontOfSize(10));
  buses->setTextAlignment(platform::TextAlignment::Left);
  buses->setTextColor(platform::Color::grayColor());
  // The first row tells how many buses have left, every other row how many are about to arrive.
  buses->setText(std::to_string(count) + (r == 0 ? "辆车已经发车" : "辆车即将到站"));
  back->addSubview(buses);

  // Adds a scaled image at (x, y); a given height replaces the scaled image height, stretching the
  // image.
  auto mark = [&](const std::shared_ptr<platform::Image>& image, double x, double y,
                  std::optional<double> height = std::nullopt) {
    const auto s = sizeOf(image);
    auto v = std::make_shared<ImageView>(Rect(x, y, _ratio * s.width, height.value_or(_ratio * s.height)));
    v->setImage(image);
    v->setBackgroundColor(platform::Color::clearColor());
    back->addSubview(v);
  };
  // The first and last stops' marks stand centred where the stop mark would.
  const double stopCentre = 10 + _ratio * sizeOf(_stationIcon).width / 2;
  if (r == 0) {
    // A 20-point stop icon centres at 10 + 8 = 18, so a 30-point start image begins at 18 - 12 =
    // 6.
    mark(_stationBegin, stopCentre - _ratio * sizeOf(_stationBegin).width / 2, 0);
  } else if (last) {
    mark(_stationEnd, stopCentre - _ratio * sizeOf(_stationEnd).width / 2, 0);
  } else {
    mark(_stationIcon, 10, 3);
    // The line reaches down to the next row's stop mark, whatever the image's height.
    const double lineTop = _ratio * sizeOf(_comingIcon).height;
    mark(_stationLine, 20, lineTop, kRowHeight - lineTop + 3);
  }
  return cell;
}

void StationTableViewCtrl::tableView_didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath) {
  platform::Console::print("站点id=" + std::to_string(indexPath.row));
  if (!_busLine || indexPath.row < 0 || indexPath.row >= static_cast<int>(_busLine->stations.size())) return;
  // Kept even while a request is running; only the new request is dropped.
  _selSta = _busLine->stations[static_cast<size_t>(indexPath.row)];
  // One request at a time; the values it needs are copied now.
  if (_threadFlg.exchange(true)) return;
  // A weak reference, so the thread does not keep the screen alive.
  auto weak = weakThis(this);
  // An absent line code, direction or stop id is sent as 0.
  platform::Thread::detachNew(
      "threadFun:", [weak, url = ConstData::goServerBase() + "/SumComeTime", lineCode = _busLine->lineCode.value_or(0),
                     sxx = _selSta->sxx.value_or(0), zd = _selSta->stationId.value_or(0),
                     stop = describe(*_selSta)] { threadFun(weak, url, lineCode, sxx, zd, stop); });
}

// Runs on the detached thread: logs the stop, makes the request and posts the answer back without
// touching the screen itself.
void StationTableViewCtrl::threadFun(std::weak_ptr<StationTableViewCtrl> screen, std::string url, int64_t lineCode,
                                     int64_t sxx, int64_t zd, std::string stop) {
  platform::Console::print(stop);
  auto text = data::BusMonitor::getSumComeTime_lineCode_sxx_staId(url, lineCode, sxx, zd);
  // The request ends once its text is handed over; the overlay does not hold it.
  postToMain(std::move(screen), [text = std::move(text)](StationTableViewCtrl& self) {
    if (text) self.showArrivalText(*text);
    // Cleared on the main thread whether a text came or not, so the next tap can ask again.
    self._threadFlg = false;
  });
}

void StationTableViewCtrl::showArrivalText(const std::string& text) {
  auto root = view();
  auto hud = std::make_shared<ProgressHUD>(root);
  hud->mode = ProgressHUDMode::Text;
  hud->labelText = text;
  hud->removeFromSuperViewOnHide = true;
  root->addSubview(hud);
  // Shown for its seconds on the run loop's clock, then removed.
  hud->show(true);
  hud->hide_afterDelay(true, kArrivalSeconds);
}

// The switch count is unused; each call just shows the given direction.
void StationTableViewCtrl::showDirection(const data::LineBean& selectLine, const data::LineBean& line, uint64_t) {
  showLine(selectLine, line);
}

// Rows reload and busTimes is kept only once the table exists.
void StationTableViewCtrl::busesChanged(const std::optional<std::string>& busTimes) {
  if (_tableResult) {
    _tableResult->reloadData();
    _busTimes = busTimes;
  }
}

}  // namespace lines
