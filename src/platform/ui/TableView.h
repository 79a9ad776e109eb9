#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"

namespace platform::ui {

class TableView;

// Supplies a table's rows. The number of sections defaults to one.
class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  virtual int numberOfSectionsInTableView(TableView& tableView) {
    (void)tableView;
    return 1;
  }
  virtual int tableView_numberOfRowsInSection(TableView& tableView, int section) = 0;
  virtual std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(TableView& tableView,
                                                                         const IndexPath& indexPath) = 0;
  virtual std::optional<std::string> tableView_titleForHeaderInSection(TableView& tableView, int section) {
    (void)tableView;
    (void)section;
    return std::nullopt;
  }
};

// Shapes a table and hears its selections. Heights left absent take the
// table's defaults (rowHeight, sectionHeaderHeight).
class TableViewDelegate : public virtual ScrollViewDelegate {
 public:
  virtual std::optional<double> tableView_heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    (void)tableView;
    (void)indexPath;
    return std::nullopt;
  }
  virtual std::optional<double> tableView_heightForHeaderInSection(TableView& tableView, int section) {
    (void)tableView;
    (void)section;
    return std::nullopt;
  }
  virtual std::optional<double> tableView_heightForFooterInSection(TableView& tableView, int section) {
    (void)tableView;
    (void)section;
    return std::nullopt;
  }
  virtual std::shared_ptr<View> tableView_viewForHeaderInSection(TableView& tableView, int section) {
    (void)tableView;
    (void)section;
    return nullptr;
  }
  virtual std::shared_ptr<View> tableView_viewForFooterInSection(TableView& tableView, int section) {
    (void)tableView;
    (void)section;
    return nullptr;
  }
  virtual void tableView_willDisplayCell_forRowAtIndexPath(TableView& tableView, TableViewCell& cell,
                                                           const IndexPath& indexPath) {
    (void)tableView;
    (void)cell;
    (void)indexPath;
  }
  virtual void tableView_didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    (void)tableView;
    (void)indexPath;
  }
};

enum class TableViewStyle { Plain, Grouped };
enum class TableViewCellSeparatorStyle { None, SingleLine, SingleLineEtched };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };

// A scrolling list of rows in sections with headers, fed by a data source
// and shaped by a delegate (both weak). `reloadData` marks the table; the
// next layout (any look at or touch of the screen, or a query of its rows
// or cells) asks the data source for counts and heights and builds cells
// only for the rows that the frame shows at the current offset. Cells that
// scroll off or are reloaded go to a pool by reuse identifier, from which
// `dequeueReusableCellWithIdentifier` hands them out again. A tap on a row
// tells the delegate `tableView_didSelectRowAtIndexPath`. In the plain
// style the header of a section stays pinned at the top of the visible area
// while the section is on show, over its rows.
class TableView : public ScrollView {
 public:
  explicit TableView(const Rect& frame = {}, TableViewStyle style = TableViewStyle::Plain);

  TableViewStyle style() const { return style_; }
  void setDataSource(WeakRef<TableViewDataSource> ds);
  void setDelegate(WeakRef<TableViewDelegate> d);
  const WeakRef<TableViewDataSource>& dataSource() const { return dataSource_; }
  const WeakRef<TableViewDelegate>& tableDelegate() const { return delegate_; }

  double rowHeight() const { return rowHeight_; }
  void setRowHeight(double h);
  double sectionHeaderHeight() const { return headerHeight_; }
  void setSectionHeaderHeight(double h);
  TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
  void setSeparatorStyle(TableViewCellSeparatorStyle s) { separatorStyle_ = s; }
  Color separatorColor() const { return separatorColor_; }
  void setSeparatorColor(const Color& c) { separatorColor_ = c; }
  bool isEditing() const { return editing_; }
  void setEditing_animated(bool editing, bool animated) {
    (void)animated;
    editing_ = editing;
  }
  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool on) { allowsSelection_ = on; }
  std::shared_ptr<View> tableHeaderView() const { return tableHeader_; }
  void setTableHeaderView(std::shared_ptr<View> v);
  std::shared_ptr<View> tableFooterView() const { return tableFooter_; }
  void setTableFooterView(std::shared_ptr<View> v);

  void reloadData();
  std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);

  // Queries (each lays the table out first when it is marked).
  int numberOfSections();
  int numberOfRowsInSection(int section);
  Rect rectForRowAtIndexPath(const IndexPath& indexPath);
  std::optional<IndexPath> indexPathForRowAtPoint(Point contentPoint);
  // The cell of a row that is on show; nullptr for a row off screen.
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath);
  std::vector<std::shared_ptr<TableViewCell>> visibleCells();
  std::vector<IndexPath> indexPathsForVisibleRows();
  std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
  void selectRowAtIndexPath_animated(const std::optional<IndexPath>& indexPath, bool animated);
  void deselectRowAtIndexPath_animated(const IndexPath& indexPath, bool animated);
  void scrollToRowAtIndexPath_atScrollPosition_animated(const IndexPath& indexPath, TableViewScrollPosition pos,
                                                        bool animated);
  // How many cells the table has made through its data source so far and
  // how many sit in the reuse pool (for checks of reuse).
  size_t reusePoolSize() const;

  void layoutSubviews() override;
  void touchesBegan_withEvent(const TouchSet& touches, const Event* event) override;
  void touchesEnded_withEvent(const TouchSet& touches, const Event* event) override;
  void touchesCancelled_withEvent(const TouchSet& touches, const Event* event) override;
  void drawContent(GraphicsContext& ctx) override;

 private:
  struct Section {
    double headerTop = 0, headerHeight = 0;
    std::vector<double> rowTops, rowHeights;
    double footerTop = 0, footerHeight = 0;
    std::optional<std::string> title;
  };
  // Lays out what the visible rect shows, in three phases: recycle what left
  // it, then section by section its header and its rows; then restack.
  void ensureLayout();
  void recycleHidden(const Rect& visibleRect);
  void showHeader(int section, const Rect& visibleRect);
  void showCells(int section, const Rect& visibleRect, TableViewDataSource* ds, TableViewDelegate* d);
  void restack();
  void reloadStructure();
  void recycle(const std::shared_ptr<TableViewCell>& cell);
  std::shared_ptr<View> makeHeaderView(int section);
  // Where the header of a laid-out section stands now (pinned in a plain table).
  Rect headerFrame(int section) const;

  TableViewStyle style_;
  WeakRef<TableViewDataSource> dataSource_;
  WeakRef<TableViewDelegate> delegate_;
  double rowHeight_ = 44;
  double headerHeight_ = -1;  // -1: the style's default
  TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
  Color separatorColor_ = Color::rgb255(200, 199, 204);
  bool editing_ = false;
  bool allowsSelection_ = true;
  std::shared_ptr<View> tableHeader_, tableFooter_;

  bool needsReload_ = true;
  bool inLayout_ = false;
  std::vector<Section> sections_;
  std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
  std::map<int, std::shared_ptr<View>> headers_;
  std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> pool_;
  std::optional<IndexPath> selected_;
  std::optional<IndexPath> touchedRow_;
};

}  // namespace platform::ui
