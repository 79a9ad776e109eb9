#include "lines/LineQueryViewCtrl.h"

#include <algorithm>

#include "lines/LineTabBarCtrl.h"
#include "rows/RowCell.h"

namespace lines {

LineQueryViewCtrl::LineQueryViewCtrl() = default;

void LineQueryViewCtrl::styleRow(platform::ui::TableViewCell& cell) { rows::styleLineRow(cell, 15.0); }

void LineQueryViewCtrl::clearHistory() {
  _lineMan.clearLineHistory();
  _lineHis.clear();
}

void LineQueryViewCtrl::searchDidBegin() {
  // Every line of the city is listed before the rider types anything.
  _lineList = _lineMan.queryLines(std::nullopt);
  showResults();
}

void LineQueryViewCtrl::searchTextChanged(const std::string& text) {
  _search_line = text;
  // The text is bound as the prefix of a LIKE pattern, never pasted into SQL.
  _lineList = _lineMan.queryLines(_search_line);
}

void LineQueryViewCtrl::selectHistoryRow(std::size_t row) {
  const auto& h = _lineHis[row];
  // Only these three; the other fields keep what the last result left.
  _selectLine.lineCode = h.lineHisId;
  _selectLine.lineName = h.lineName;
  _selectLine.sxx = h.sxx;
}

void LineQueryViewCtrl::selectResultRow(std::size_t row) {
  const data::LineBean line = _lineList[row];
  data::LineHistory entry;
  entry.lineHisId = line.lineCode;
  entry.lineName = line.lineName;
  entry.sxx = line.sxx;
  entry.secondStation = line.secondStation;
  entry.beginStation = line.beginStation;
  entry.endStation = line.endStation;
  // One entry per line code and direction; an absent direction matches only an absent one.
  const bool known = std::any_of(_lineHis.begin(), _lineHis.end(), [&](const data::LineHistory& h) {
    return h.lineHisId == line.lineCode && h.sxx == line.sxx;
  });
  if (!known) {
    _lineHis.push_back(entry);
    _lineMan.addLineHistory(entry);
  }
  _selectLine = line;
}

void LineQueryViewCtrl::handOver(const std::shared_ptr<platform::ui::ViewController>& destination) {
  if (auto container = std::dynamic_pointer_cast<LineTabBarCtrl>(destination)) container->_selectLine = _selectLine;
}

}  // namespace lines
