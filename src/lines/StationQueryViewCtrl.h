#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/StationManager.h"
#include "lines/SearchTabViewCtrl.h"

namespace lines {

// The station search tab of the search container. Browsing, it lists the
// rider's recent stop searches with a last row that clears them; once the
// rider starts editing the search bar it hides the navigation bar and, on
// every change of the typed text, lists the distinct stop names containing
// it. Choosing a recent or found stop (a found one is recorded once) opens
// the lines through that stop with "toSearchLine".
//
// Main thread only. Made by the screen registry as a tab of BusTabBarCtrl and
// owned by it; it must be shown inside that container and a navigation
// controller. It owns its views and its StationManager.
class StationQueryViewCtrl : public SearchTabViewCtrl {
 public:
  StationQueryViewCtrl();

  // The end of an edit needs nothing here: leaving search mode is decided
  // when the bar asks whether editing may end.
  void searchBarTextDidEndEditing(platform::ui::SearchBar& bar) override { (void)bar; }

  data::StationManager _stationMan;
  std::vector<std::string> _stationHis;
  data::StopNameList _stationList;  // shares the name index: no copy per keystroke
  std::string _search_station;
  std::string _selectStation;

 protected:
  std::string placeholder() const override { return "请输入公交站点"; }
  double headerAlpha() const override { return 1.0; }
  std::string segueIdentifier() const override { return "toSearchLine"; }

  std::size_t historyCount() const override { return _stationHis.size(); }
  std::size_t resultCount() const override { return _stationList.size(); }
  std::string historyRowText(std::size_t row) const override { return _stationHis[row]; }
  std::string resultRowText(std::size_t row) const override { return _stationList[row]; }

  void loadHistory() override { _stationHis = _stationMan.getStationHistory(); }
  void clearHistory() override;
  void searchTextChanged(const std::string& text) override;
  void selectHistoryRow(std::size_t row) override { _selectStation = _stationHis[row]; }
  void selectResultRow(std::size_t row) override;
  void handOver(const std::shared_ptr<platform::ui::ViewController>& destination) override;
};

}  // namespace lines
