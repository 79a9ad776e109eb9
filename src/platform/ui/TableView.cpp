/*
 * Lays out a sectioned, scrolling list and builds cells only for the rows on show. reloadStructure
 * asks the data source and delegate once for counts and heights and stores each section's header,
 * row and footer positions. ensureLayout then recycles cells and headers that left the bounds,
 * builds the missing ones section by section, and restacks them. Recycled cells wait in a pool
 * keyed by reuse identifier for the data source to dequeue. Setters and reloadData only mark the
 * table; the queries and layoutSubviews run ensureLayout, so the rebuild happens lazily and at
 * most once per mark.
 */
#include "platform/ui/TableView.h"

#include <algorithm>
#include <ranges>

#include "platform/core/Console.h"
#include "platform/core/ThreadCheck.h"

namespace platform::ui {

namespace {
double defaultHeaderHeight(TableViewStyle style, bool hasTitle) {
  // Plain tables show no header for a section without a title (0). Grouped tables keep an 18-point
  // gap even without one.
  if (style == TableViewStyle::Plain) return hasTitle ? 22 : 0;
  return hasTitle ? 38 : 18;
}
}  // namespace

TableView::TableView(const Rect& frame, TableViewStyle style) : ScrollView(frame), style_(style) {
  setBackgroundColor(style == TableViewStyle::Plain ? Color::whiteColor() : Color::rgb255(239, 239, 244));
}

void TableView::setDataSource(WeakRef<TableViewDataSource> ds) {
  BUSRIDER_MAIN_THREAD_ONLY();
  dataSource_ = std::move(ds);
  needsReload_ = true;
}

void TableView::setDelegate(WeakRef<TableViewDelegate> d) {
  BUSRIDER_MAIN_THREAD_ONLY();
  // The delegate is handed to the scroll view as well, so scroll callbacks reach it.
  ScrollView::setDelegate(WeakRef<ScrollViewDelegate>(d));
  delegate_ = std::move(d);
  needsReload_ = true;
}

void TableView::setRowHeight(double h) {
  rowHeight_ = h;
  needsReload_ = true;
}

void TableView::setSectionHeaderHeight(double h) {
  headerHeight_ = h;
  needsReload_ = true;
}

void TableView::setTableHeaderView(std::shared_ptr<View> v) {
  if (tableHeader_) tableHeader_->removeFromSuperview();
  tableHeader_ = std::move(v);
  needsReload_ = true;
}

void TableView::setTableFooterView(std::shared_ptr<View> v) {
  if (tableFooter_) tableFooter_->removeFromSuperview();
  tableFooter_ = std::move(v);
  needsReload_ = true;
}

void TableView::reloadData() {
  BUSRIDER_MAIN_THREAD_ONLY();
  needsReload_ = true;
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
  auto it = pool_.find(identifier);
  if (it == pool_.end() || it->second.empty()) return nullptr;
  // Hands out the cell pooled last and calls prepareForReuse on it. An unknown or empty identifier
  // answers nullptr, and the data source must then make a new cell.
  auto cell = it->second.back();
  it->second.pop_back();
  cell->prepareForReuse();
  return cell;
}

size_t TableView::reusePoolSize() const {
  size_t n = 0;
  for (auto& [id, cells] : pool_) n += cells.size();
  return n;
}

void TableView::recycle(const std::shared_ptr<TableViewCell>& cell) {
  cell->removeFromSuperview();
  // Deselects the cell so that a pooled cell never carries a highlight into another row.
  cell->setSelected_animated(false, false);
  // Cells without an identifier cannot be asked for again: they are dropped.
  if (!cell->reuseIdentifier().empty()) pool_[cell->reuseIdentifier()].push_back(cell);
}

void TableView::reloadStructure() {
  needsReload_ = false;
  for (auto& [ip, cell] : visible_) recycle(cell);
  visible_.clear();
  for (auto& [s, header] : headers_) header->removeFromSuperview();
  headers_.clear();
  // The row lists of the last layout keep their room for this one: a list of
  // tens of thousands of rows reloaded at each keystroke asks for no memory.
  std::vector<Section> previous = std::move(sections_);
  sections_.clear();
  // Rows may have moved, so any selection is dropped on reload.
  selected_.reset();

  auto ds = dataSource_.lock();
  auto d = delegate_.lock();
  double y = 0;
  if (tableHeader_) {
    tableHeader_->setFrame({0, 0, frame().width(), tableHeader_->frame().height()});
    // The table header goes to index 0, below the cells, and is inserted only once.
    if (tableHeader_->superview().get() != this) insertSubview_atIndex(tableHeader_, 0);
    y += tableHeader_->frame().height();
  }
  // Without a data source the table has no sections. Negative counts, like negative heights below,
  // are clamped to 0.
  const int sections = ds ? std::max(0, ds->numberOfSectionsInTableView(*this)) : 0;
  for (int s = 0; s < sections; ++s) {
    Section sec;
    if (static_cast<size_t>(s) < previous.size()) {
      sec.rowTops = std::move(previous[static_cast<size_t>(s)].rowTops);
      sec.rowHeights = std::move(previous[static_cast<size_t>(s)].rowHeights);
      // Clearing keeps each vector's capacity, so the reserve below allocates only when a section
      // grows.
      sec.rowTops.clear();
      sec.rowHeights.clear();
    }
    const int rows = std::max(0, ds->tableView_numberOfRowsInSection(*this, s));
    sec.rowTops.reserve(static_cast<size_t>(rows));
    sec.rowHeights.reserve(static_cast<size_t>(rows));
    sec.title = ds->tableView_titleForHeaderInSection(*this, s);
    std::optional<double> hh = d ? d->tableView_heightForHeaderInSection(*this, s) : std::nullopt;
    sec.headerHeight = std::max(
        0.0, hh.value_or(headerHeight_ >= 0 ? headerHeight_ : defaultHeaderHeight(style_, sec.title.has_value())));
    sec.headerTop = y;
    y += sec.headerHeight;
    for (int r = 0; r < rows; ++r) {
      std::optional<double> rh = d ? d->tableView_heightForRowAtIndexPath(*this, {s, r}) : std::nullopt;
      sec.rowTops.push_back(y);
      sec.rowHeights.push_back(std::max(0.0, rh.value_or(rowHeight_)));
      y += sec.rowHeights.back();
    }
    std::optional<double> fh = d ? d->tableView_heightForFooterInSection(*this, s) : std::nullopt;
    sec.footerTop = y;
    sec.footerHeight = std::max(0.0, fh.value_or(0));
    y += sec.footerHeight;
    sections_.push_back(std::move(sec));
  }
  if (tableFooter_) {
    tableFooter_->setFrame({0, y, frame().width(), tableFooter_->frame().height()});
    if (tableFooter_->superview().get() != this) addSubview(tableFooter_);
    y += tableFooter_->frame().height();
  }
  // The content height is the sum of the table header, all sections and the table footer.
  setContentSize({frame().width(), y});
}

std::shared_ptr<View> TableView::makeHeaderView(int section) {
  auto d = delegate_.lock();
  std::shared_ptr<View> v = d ? d->tableView_viewForHeaderInSection(*this, section) : nullptr;
  const auto& sec = sections_[static_cast<size_t>(section)];
  // Without a delegate-made view, a section with a title gets a label. A section with neither gets
  // no header view.
  if (!v && sec.title) {
    auto label = std::make_shared<Label>(Rect(0, 0, frame().width(), sec.headerHeight));
    label->setText("   " + *sec.title);
    label->setFont(Font::boldSystemFontOfSize(style_ == TableViewStyle::Plain ? 15 : 14));
    label->setBackgroundColor(style_ == TableViewStyle::Plain ? Color::rgb255(247, 247, 247) : Color::clearColor());
    label->setTextColor(style_ == TableViewStyle::Plain ? Color::blackColor() : Color::rgb255(109, 109, 114));
    v = label;
  }
  return v;
}

Rect TableView::headerFrame(int section) const {
  const auto& sec = sections_[static_cast<size_t>(section)];
  const double w = frame().width();
  double top = sec.headerTop;
  if (style_ == TableViewStyle::Plain) {
    // A plain table keeps the header of a section that is on show at the top
    // of the visible area, until the section's end pushes it up.
    const double visibleTop = contentOffset().y + adjustedContentInset().top;
    const double sectionEnd = sec.footerTop + sec.footerHeight;
    // Example: headerTop 100, height 22, section ending at 300. A visible top of 150 gives
    // max(100, min(150, 278)) = 150, so the header is pinned. A visible top of 290 gives 278, so
    // the header is pushed up with the section's end.
    top = std::max(sec.headerTop, std::min(visibleTop, sectionEnd - sec.headerHeight));
  }
  return {0, top, w, sec.headerHeight};
}

void TableView::ensureLayout() {
  BUSRIDER_MAIN_THREAD_ONLY();
  // Re-entry from a data-source callback returns at once and sees the half-built state.
  if (inLayout_) return;  // a data source that asks the table about itself
  inLayout_ = true;
  // Keeps the table alive in case a callback drops the last outside reference.
  auto keep = weak_from_this().lock();
  if (needsReload_) reloadStructure();

  // bounds() is the visible part of the content, so rows and headers are compared in content
  // coordinates.
  const Rect visibleRect = bounds();
  recycleHidden(visibleRect);
  auto ds = dataSource_.lock();
  auto d = delegate_.lock();
  // Section by section, the header and then the rows, as the data source
  // has always been asked.
  for (int s = 0; s < static_cast<int>(sections_.size()); ++s) {
    showHeader(s, visibleRect);
    showCells(s, visibleRect, ds.get(), d.get());
  }
  restack();
  inLayout_ = false;
}

void TableView::recycleHidden(const Rect& visibleRect) {
  // Rows and headers that left the visible rect go first, so that their
  // cells can be reused for the rows that came in.
  for (auto it = visible_.begin(); it != visible_.end();) {
    const Rect r = rectForRowAtIndexPath(it->first);
    if (!r.intersects(visibleRect)) {
      recycle(it->second);
      it = visible_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = headers_.begin(); it != headers_.end();) {
    if (!headerFrame(it->first).intersects(visibleRect)) {
      it->second->removeFromSuperview();
      it = headers_.erase(it);
    } else {
      // Headers that stay on show are moved, which keeps pinned headers at the top while
      // scrolling.
      it->second->setFrame(headerFrame(it->first));
      ++it;
    }
  }
}

void TableView::showHeader(int s, const Rect& visibleRect) {
  const auto& sec = sections_[static_cast<size_t>(s)];
  // A header is built only if it has height, is not yet on show and intersects the visible rect.
  if (sec.headerHeight > 0 && !headers_.count(s) && headerFrame(s).intersects(visibleRect)) {
    if (auto hv = makeHeaderView(s)) {
      hv->setFrame(headerFrame(s));
      headers_[s] = hv;
    }
  }
}

void TableView::showCells(int s, const Rect& visibleRect, TableViewDataSource* ds, TableViewDelegate* d) {
  const double w = frame().width();
  const auto separator =
      separatorStyle_ == TableViewCellSeparatorStyle::None ? std::nullopt : std::optional<Color>(separatorColor_);
  const auto& sec = sections_[static_cast<size_t>(s)];
  // Rows lie one below the other, so those that reach into the visible rect
  // lie between the last that ends above it and the first that starts below
  // it: a list of tens of thousands of rows builds the few on show without
  // looking at the others.
  const auto rows = std::views::iota(size_t{0}, sec.rowTops.size());
  const auto placeOf = [&](auto pred) {
    return static_cast<size_t>(std::ranges::partition_point(rows, pred) - rows.begin());
  };
  // Example: rows 44 high from y = 0, visible from 100 to 300. Rows 0 and 1 end at or above 100,
  // so from = 2. Tops below 300 run up to row 6 at 264, so to = 7. Rows 2 to 6 are built.
  const size_t from = placeOf([&](size_t r) { return sec.rowTops[r] + sec.rowHeights[r] <= visibleRect.minY(); });
  const size_t to = placeOf([&](size_t r) { return sec.rowTops[r] < visibleRect.maxY(); });
  // std::max keeps the loop empty when to is below from, as with an empty visible rect.
  for (int r = static_cast<int>(from); r < static_cast<int>(std::max(from, to)); ++r) {
    const IndexPath ip{s, r};
    const Rect rect(0, sec.rowTops[static_cast<size_t>(r)], w, sec.rowHeights[static_cast<size_t>(r)]);
    // Rows already on show keep their cell, and zero-height rows that touch no visible area are
    // skipped.
    if (visible_.count(ip) || !rect.intersects(visibleRect) || !ds) continue;
    auto cell = ds->tableView_cellForRowAtIndexPath(*this, ip);
    if (!cell) {
      // A null cell leaves that row blank; it is tried again at the next layout.
      platform::Console::print("table view: the data source gave no cell for section " + std::to_string(s) + " row " +
                               std::to_string(r));
      continue;
    }
    cell->setFrame(rect);
    cell->setSeparatorColor(separator);
    // A row scrolled back into view picks up the selection stored in selected_.
    cell->setSelected_animated(selected_ == ip, false);
    addSubview(cell);
    cell->layoutIfNeeded();
    visible_[ip] = cell;
    if (d) d->tableView_willDisplayCell_forRowAtIndexPath(*this, *cell, ip);
  }
}

void TableView::restack() {
  // Drawing order: other views, then the cells in row order, then the
  // section headers over them.
  for (auto& [ip, cell] : visible_) bringSubviewToFront(cell);
  for (auto& [s, hv] : headers_) {
    if (hv->superview().get() != this)
      addSubview(hv);
    else
      bringSubviewToFront(hv);
  }
}

void TableView::layoutSubviews() { ensureLayout(); }

int TableView::numberOfSections() {
  ensureLayout();
  return static_cast<int>(sections_.size());
}

int TableView::numberOfRowsInSection(int section) {
  ensureLayout();
  if (section < 0 || section >= static_cast<int>(sections_.size())) return 0;
  return static_cast<int>(sections_[static_cast<size_t>(section)].rowTops.size());
}

Rect TableView::rectForRowAtIndexPath(const IndexPath& ip) {
  // Lays out only when marked and not already laying out, because recycleHidden calls this during
  // layout. Out-of-range paths answer an empty Rect.
  if (needsReload_ && !inLayout_) ensureLayout();
  if (ip.section < 0 || ip.section >= static_cast<int>(sections_.size())) return {};
  const auto& sec = sections_[static_cast<size_t>(ip.section)];
  if (ip.row < 0 || ip.row >= static_cast<int>(sec.rowTops.size())) return {};
  return {0, sec.rowTops[static_cast<size_t>(ip.row)], frame().width(), sec.rowHeights[static_cast<size_t>(ip.row)]};
}

// A linear scan in content coordinates; points on headers, footers or empty space answer nullopt.
std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point p) {
  ensureLayout();
  for (int s = 0; s < static_cast<int>(sections_.size()); ++s) {
    const auto& sec = sections_[static_cast<size_t>(s)];
    for (size_t r = 0; r < sec.rowTops.size(); ++r)
      if (p.y >= sec.rowTops[r] && p.y < sec.rowTops[r] + sec.rowHeights[r]) return IndexPath{s, static_cast<int>(r)};
  }
  return std::nullopt;
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& ip) {
  ensureLayout();
  auto it = visible_.find(ip);
  return it == visible_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
  ensureLayout();
  std::vector<std::shared_ptr<TableViewCell>> out;
  for (auto& [ip, cell] : visible_) out.push_back(cell);
  return out;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
  ensureLayout();
  std::vector<IndexPath> out;
  for (auto& [ip, cell] : visible_) out.push_back(ip);
  return out;
}

void TableView::selectRowAtIndexPath_animated(const std::optional<IndexPath>& ip, bool) {
  BUSRIDER_MAIN_THREAD_ONLY();
  // Only cells on show are updated now; other rows read selected_ when they are built.
  if (selected_)
    if (auto it = visible_.find(*selected_); it != visible_.end()) it->second->setSelected_animated(false, false);
  selected_ = ip;
  if (ip)
    if (auto it = visible_.find(*ip); it != visible_.end()) it->second->setSelected_animated(true, false);
}

void TableView::deselectRowAtIndexPath_animated(const IndexPath& ip, bool) {
  BUSRIDER_MAIN_THREAD_ONLY();
  if (selected_ == ip) selectRowAtIndexPath_animated(std::nullopt, false);
}

void TableView::scrollToRowAtIndexPath_atScrollPosition_animated(const IndexPath& ip, TableViewScrollPosition pos,
                                                                 bool animated) {
  BUSRIDER_MAIN_THREAD_ONLY();
  ensureLayout();
  const Rect r = rectForRowAtIndexPath(ip);
  if (r.isEmpty()) return;
  // The part of the frame that a bar covers shows nothing, and a plain
  // table's section header covers the top of what is left.
  const EdgeInsets in = adjustedContentInset();
  // In a plain table the section's pinned header hides the top of the area.
  const double pinned = style_ == TableViewStyle::Plain ? sections_[static_cast<size_t>(ip.section)].headerHeight : 0.0;
  const double top = in.top + pinned;
  // Example: insets of 64 at the top and 49 at the bottom, a header of 22 and a frame 568 high
  // give top = 86 and h = 433.
  const double h = frame().height() - top - in.bottom;
  double y = contentOffset().y + top;
  switch (pos) {
    case TableViewScrollPosition::Top: y = r.minY(); break;
    case TableViewScrollPosition::Middle: y = r.midY() - h / 2; break;
    case TableViewScrollPosition::Bottom: y = r.maxY() - h; break;
    // None scrolls only when the row is partly hidden, and then just far enough to show it at the
    // nearer edge.
    case TableViewScrollPosition::None:
      if (r.minY() < y)
        y = r.minY();
      else if (r.maxY() > y + h)
        y = r.maxY() - h;
      break;
  }
  // The target is turned back into a content offset by removing top, then kept within the
  // scrollable range.
  y = std::clamp(y - top, minContentOffset().y, maxContentOffset().y);
  setContentOffset({contentOffset().x, y}, animated);
  // Builds the rows that the new offset shows.
  ensureLayout();
}

void TableView::touchesBegan_withEvent(const TouchSet& touches, const Event*) {
  touchedRow_.reset();
  if (touches.empty() || !allowsSelection_) return;
  const Point p = touches.front().locationInView(this);
  // A touch on a section header (pinned over the rows) selects no row.
  for (auto& [s, header] : headers_)
    if (header->frame().contains(p)) return;
  // Remembers the row under the finger. No row is remembered when selection is off or the touch is
  // on a header.
  touchedRow_ = indexPathForRowAtPoint(p);
}

void TableView::touchesEnded_withEvent(const TouchSet& touches, const Event*) {
  auto began = touchedRow_;
  touchedRow_.reset();
  if (!began || touches.empty()) return;
  // The tap selects only if the touch ends on the row where it began.
  if (indexPathForRowAtPoint(touches.front().locationInView(this)) != began) return;
  // Keeps the table alive while the delegate reacts to the selection.
  auto keep = weak_from_this().lock();
  selectRowAtIndexPath_animated(began, false);
  if (auto d = delegate_.lock()) d->tableView_didSelectRowAtIndexPath(*this, *began);
}

void TableView::touchesCancelled_withEvent(const TouchSet&, const Event*) { touchedRow_.reset(); }

void TableView::drawContent(GraphicsContext&) {}

}  // namespace platform::ui
