/*
 * Fills in the station search hooks of SearchTabViewCtrl: each change of the typed text replaces
 * the found stop list, a chosen found stop joins the history list and the database, and the chosen
 * name goes to a StationLineViewCtrl destination.
 */
#include "lines/StationQueryViewCtrl.h"

#include <algorithm>

#include "lines/StationLineViewCtrl.h"

namespace lines {

StationQueryViewCtrl::StationQueryViewCtrl() = default;

void StationQueryViewCtrl::clearHistory() {
  _stationMan.clearStationHistory();
  _stationHis.clear();
}

void StationQueryViewCtrl::searchTextChanged(const std::string& text) {
  _search_station = text;
  // The text is bound inside a LIKE pattern, never pasted into SQL.
  _stationList = _stationMan.findStations(_search_station);
}

void StationQueryViewCtrl::selectResultRow(std::size_t row) {
  const std::string name = _stationList[row];
  // A name already in the history is not listed or stored a second time.
  if (std::find(_stationHis.begin(), _stationHis.end(), name) == _stationHis.end()) {
    _stationHis.push_back(name);
    _stationMan.addStationHistory(name);
  }
  _selectStation = name;
}

void StationQueryViewCtrl::handOver(const std::shared_ptr<platform::ui::ViewController>& destination) {
  if (auto stopLines = std::dynamic_pointer_cast<StationLineViewCtrl>(destination))
    stopLines->setSelectStation(_selectStation);
}

}  // namespace lines
