#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/LineManager.h"
#include "lines/LineRowText.h"
#include "lines/SearchTabViewCtrl.h"

namespace lines {

// The line search tab of the search container. Browsing, it lists the rider's
// recent line searches with a last row that clears them; once the rider
// starts editing the search bar it hides the navigation bar and lists, in the
// search display's results table, every line of the city and then the lines
// whose name begins with the typed text. Choosing a result records it in the
// history (once per line code and direction) and opens the line detail
// container with "toLineTable"; choosing a history row opens it without
// touching the history.
//
// Main thread only. Made by the screen registry as a tab of BusTabBarCtrl and
// owned by it; it must be shown inside that container and a navigation
// controller. It owns its views and its LineManager.
class LineQueryViewCtrl : public SearchTabViewCtrl {
 public:
  LineQueryViewCtrl();

  data::LineManager _lineMan;
  std::vector<data::LineBean> _lineList;
  std::vector<data::LineHistory> _lineHis;
  std::string _search_line;
  data::LineBean _selectLine;

 protected:
  std::string placeholder() const override { return "请输入公交线路"; }
  double headerAlpha() const override { return 0.5; }
  std::string segueIdentifier() const override { return "toLineTable"; }
  void styleRow(platform::ui::TableViewCell& cell) override;

  std::size_t historyCount() const override { return _lineHis.size(); }
  std::size_t resultCount() const override { return _lineList.size(); }
  std::string historyRowText(std::size_t row) const override { return lineRowText(_lineHis[row]); }
  std::string resultRowText(std::size_t row) const override { return lineRowText(_lineList[row]); }

  void loadHistory() override { _lineHis = _lineMan.getLineHistory(); }
  void clearHistory() override;
  void searchDidBegin() override;
  void searchTextChanged(const std::string& text) override;
  void selectHistoryRow(std::size_t row) override;
  void selectResultRow(std::size_t row) override;
  void handOver(const std::shared_ptr<platform::ui::ViewController>& destination) override;
};

}  // namespace lines
