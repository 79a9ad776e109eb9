#include "lines/BusTableViewCtrl.h"

#include <algorithm>
#include <cmath>

#include "data/BusMonitor.h"
#include "data/ConstData.h"
#include "lines/LineTabBarCtrl.h"
#include "lines/LineTableViewCtrl2.h"
#include "platform/core/Console.h"
#include "platform/graphics/Bundle.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StoryboardSegue.h"

namespace lines {

using data::ConstData;
using namespace platform::ui;
using platform::Rect;

namespace {

constexpr double kRowHeight = 70;

// A label of the row; a long text takes a smaller font before it is cut short.
std::shared_ptr<Label> rowLabel(const Rect& frame, const platform::Font& font, const platform::Color& color,
                                const std::string& text) {
  auto label = std::make_shared<Label>(frame);
  label->setBackgroundColor(platform::Color::whiteColor());
  label->setFont(font);
  label->setTextColor(color);
  label->setAdjustsFontSizeToFitWidth(true);
  label->setMinimumScaleFactor(0.7);
  label->setText(text);
  return label;
}

// The straight distance from a bus to a stop; 0 when a position is missing.
double distance(const data::BusBean& bus, const data::StationBean& stop) {
  if (!bus.lat || !bus.lng || !stop.lat || !stop.lng) return 0;
  return data::BusMonitor::getDistance(*stop.lng, *stop.lat, *bus.lng, *bus.lat);
}

}  // namespace

void BusTableViewCtrl::viewDidLoad() {
  ViewController::viewDidLoad();
  auto tabs = std::dynamic_pointer_cast<LineTabBarCtrl>(tabBarController());
  _navCtrl = tabs;
  if (auto path = platform::Bundle::pathForResource("bustransfer_busway", "png"))
    _busIcon = platform::Image::fromFile(*path);
  if (tabs) {
    _selectLine = tabs->_selectLine;
    _busLine = tabs->shownLine();
  }
  auto nav = navigationController();
  _navh = nav ? nav->navigationBar()->bounds().height() : 0.0;
  _tableResult = LineTabBarCtrl::listTable(*view(), *_navh, tabs.get(), TableViewStyle::Plain);
  _tableResult->setDelegate(this);
  _tableResult->setDataSource(this);
  view()->addSubview(_tableResult);
}

void BusTableViewCtrl::viewWillAppear(bool) {
  if (auto tabs = _navCtrl.lock()) {
    _selectLine = tabs->_selectLine;
    _busLine = tabs->shownLine();
  }
  if (_tableResult) _tableResult->reloadData();
}

int BusTableViewCtrl::tableView_numberOfRowsInSection(TableView&, int) {
  auto tabs = _navCtrl.lock();
  return tabs ? static_cast<int>(tabs->gBusData.size()) : 0;
}

std::optional<double> BusTableViewCtrl::tableView_heightForRowAtIndexPath(TableView&, const IndexPath&) {
  return kRowHeight;
}

std::string BusTableViewCtrl::figuresText(int64_t stops, double metres) {
  const int64_t m = static_cast<int64_t>(metres);
  if (m < 1000) return std::to_string(stops) + "站," + std::to_string(m) + "米";
  return std::to_string(stops) + "站," + std::to_string(m / 1000) + "公里";
}

BusTableViewCtrl::RowText BusTableViewCtrl::rowText(const data::BusBean& bus) const {
  RowText row;
  static const data::LineBean kNoLine;
  const data::LineBean& line = _busLine ? *_busLine : kNoLine;
  const auto& stations = line.stations;
  const int64_t n = static_cast<int64_t>(stations.size());
  const int64_t k = bus.leftStation.value_or(0);
  row.target = "距离" + line.endStation.value_or("") + "(终点站）还有";

  // To the terminal, by the bus's own direction. A bus reported outside the
  // stops (its stop number 0, or past the last stop) is counted from the
  // nearest end, as the placement of the buses does: past the terminal it
  // is at the terminal (0 stops), before the first stop at the first one,
  // so no count is ever negative or more than the stops there are.
  int64_t toGo = 0;
  double metres = 0;
  if (bus.sxx && (*bus.sxx == 0 || *bus.sxx == 1) && n > 0) {
    const int64_t at = std::clamp<int64_t>(k, 1, n);
    toGo = *bus.sxx == 0 ? n - at : at - 1;
    if (!stations.empty()) metres = distance(bus, stations.back());
  }
  row.figures = figuresText(toGo, metres);

  // The stop passed and the marked stops, by the shown direction.
  auto tabs = _navCtrl.lock();
  if (!_selectLine || !_selectLine->sxx || (*_selectLine->sxx != 0 && *_selectLine->sxx != 1)) return row;
  const bool up = *_selectLine->sxx == 0;
  if (k < 1 || k > n) return row;  // a bus that is not between these stops
  const data::StationBean& passed = stations[static_cast<size_t>(up ? k - 1 : n - k)];
  row.stop = passed.stationName.value_or("");
  if (!passed.stationId || !tabs) return row;
  const int64_t z = *passed.stationId;
  // Stops from the passed one to the stop at `i`; at least 1 when it lies ahead.
  auto stopsTo = [&](int64_t i) { return up ? (i + 1) - z : z - (n - i); };
  auto target = [&](int64_t index, const char* format) {
    const data::StationBean& stop = stations[static_cast<size_t>(index)];
    row.target = std::string("距离") + stop.stationName.value_or("") + format;
    row.figures = figuresText(stopsTo(index), distance(bus, stop));
    row.button = true;
  };
  auto marked = [&](int64_t index) { return index >= 0 && index < n; };
  if (marked(tabs->_offIndex)) {
    // Once the bus has passed the alighting stop the boarding stop is not looked at.
    if (stopsTo(tabs->_offIndex) >= 1) target(tabs->_offIndex, "(下车）还有");
  } else if (marked(tabs->_onIndex) && stopsTo(tabs->_onIndex) >= 1) {
    target(tabs->_onIndex, "(上车）还有");
  }
  return row;
}

std::shared_ptr<TableViewCell> BusTableViewCtrl::tableView_cellForRowAtIndexPath(TableView& tableView,
                                                                                 const IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCellWithIdentifier("cellid");
  if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "cellid");
  // Everything of the row goes on a new background view: nothing of a reused row remains.
  auto back = std::make_shared<View>();
  cell->setBackgroundView(back);
  cell->setSelectionStyle(TableViewCellSelectionStyle::None);
  cell->setAccessoryView(nullptr);
  cell->textLabel()->setText("");
  auto tabs = _navCtrl.lock();
  if (!tabs || indexPath.row < 0 || indexPath.row >= static_cast<int>(tabs->gBusData.size())) return cell;

  const data::BusBean& bus = tabs->gBusData[static_cast<size_t>(indexPath.row)];
  const double W = view()->bounds().width();
  const RowText row = rowText(bus);
  // The texts end where the row does, or before its button.
  const double textWidth = W - 70 - (row.button ? 80 : 10);
  const std::string code = bus.busCode ? std::to_string(*bus.busCode) : "";
  if (_busIcon) {
    const auto s = _busIcon->size();
    auto picture = std::make_shared<ImageView>(Rect(10, 7, s.width, s.height));
    picture->setImage(_busIcon);
    picture->setBackgroundColor(platform::Color::clearColor());
    back->addSubview(picture);
    // The code label is centred under the picture and at least 40 wide, so
    // that a six-digit code is read whole under a small picture.
    const double codeWidth = std::max(s.width, 40.0);
    const double codeX = std::max(0.0, 10 + s.width / 2 - codeWidth / 2);
    back->addSubview(rowLabel({codeX, s.height + 7, codeWidth, 16}, platform::Font::systemFontOfSize(10),
                              platform::Color::blueColor(), code));
  } else {
    back->addSubview(
        rowLabel({10, 47, 40, 16}, platform::Font::systemFontOfSize(10), platform::Color::blueColor(), code));
  }
  for (auto& sub : back->subviews())
    if (auto label = std::dynamic_pointer_cast<Label>(sub)) label->setTextAlignment(platform::TextAlignment::Center);
  back->addSubview(rowLabel({70, 2, textWidth, 16}, platform::Font::boldSystemFontOfSize(12),
                            platform::Color::blackColor(), "车辆目前位置"));
  if (row.button && bus.busCode) cell->setAccessoryView(showBusDownButton(*bus.busCode));
  back->addSubview(rowLabel({70, 18, textWidth, 16}, platform::Font::boldSystemFontOfSize(12),
                            platform::Color::greenColor(), row.stop));
  back->addSubview(rowLabel({70, 34, textWidth, 16}, platform::Font::boldSystemFontOfSize(10),
                            platform::Color::blackColor(), row.target));
  back->addSubview(rowLabel({70, 50, textWidth, 16}, platform::Font::boldSystemFontOfSize(10),
                            platform::Color::greenColor(), row.figures));
  auto line = std::make_shared<Label>(Rect(10, 68, W, 0.5));
  line->setBackgroundColor(platform::Color::grayColor().withAlpha(0.5));
  back->addSubview(line);
  return cell;
}

std::shared_ptr<Button> BusTableViewCtrl::showBusDownButton(int64_t busCode) {
  const double W = view()->bounds().width();
  auto button = std::make_shared<Button>(ButtonType::Custom, Rect(W - 70, 20, 60, 30));
  button->setTag(static_cast<int>(busCode));
  button->setBackgroundColor(platform::Color::blueColor());
  button->setTitle_forState("我要坐", ControlState::Normal);
  button->addTarget(this, &BusTableViewCtrl::buttonDown, ControlEvent::TouchDown);
  return button;
}

void BusTableViewCtrl::buttonDown(Object* sender) {
  auto button = dynamic_cast<Button*>(sender);
  if (!button) return;
  _selectBus = button->tag();
  platform::Console::print("我要坐" + std::to_string(*_selectBus));
  performSegueWithIdentifier("toLineTable2", this);
}

void BusTableViewCtrl::prepareForSegue_sender(StoryboardSegue& segue, Object*) {
  auto ride = std::dynamic_pointer_cast<LineTableViewCtrl2>(segue.destinationViewController());
  auto tabs = _navCtrl.lock();
  if (!ride || !tabs) return;
  ride->_busCode = _selectBus;
  if (tabs->_selectLine && tabs->_selectLine->sxx && (*tabs->_selectLine->sxx == 0 || *tabs->_selectLine->sxx == 1))
    ride->_busLine = tabs->lineForDirection(tabs->_selectLine->sxx);
  ride->_onStationIdx = tabs->_onIndex;
  ride->_offStationIdx = tabs->_offIndex;
}

void BusTableViewCtrl::showDirection(const data::LineBean& selectLine, const data::LineBean& line, uint64_t) {
  _selectLine = selectLine;
  _busLine = line;
  if (_tableResult) _tableResult->reloadData();
}

void BusTableViewCtrl::busesChanged(const std::optional<std::string>&) {
  if (_tableResult) _tableResult->reloadData();
}

}  // namespace lines
