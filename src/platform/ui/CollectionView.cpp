/*
 * Lays out a flow grid and shows only the cells whose frames meet the visible bounds. Setting the
 * layout, data source or delegate, or calling reloadData, only marks the view dirty. ensureLayout
 * runs from layoutSubviews and from every query. When the view is dirty it rebuilds every item
 * frame through reloadStructure, then recycles cells that left the bounds and asks the data source
 * for cells that entered. Recycled cells go into per-identifier pools, which dequeue draws from
 * before calling a registered factory.
 */
#include "platform/ui/CollectionView.h"

#include <algorithm>

#include "platform/core/Console.h"

namespace platform::ui {

CollectionViewCell::CollectionViewCell(const Rect& frame)
    : View(frame), contentView_(std::make_shared<View>(Rect({0, 0}, frame.size))) {}

void CollectionViewCell::layoutSubviews() {
  // The content view is inserted at the back on first layout, and again if it was moved elsewhere,
  // so the cell's other subviews stay above it.
  if (contentView_->superview().get() != this) insertSubview_atIndex(contentView_, 0);
  contentView_->setFrame({0, 0, frame().width(), frame().height()});
}

CollectionView::CollectionView(const Rect& frame, CollectionViewFlowLayout layout)
    : ScrollView(frame), layout_(layout) {
  setBackgroundColor(Color::blackColor());
}

void CollectionView::setCollectionViewLayout(const CollectionViewFlowLayout& l) {
  layout_ = l;
  needsReload_ = true;
}

void CollectionView::setDataSource(WeakRef<CollectionViewDataSource> ds) {
  dataSource_ = std::move(ds);
  needsReload_ = true;
}

void CollectionView::setDelegate(WeakRef<CollectionViewDelegate> d) {
  // The same object also becomes the scroll view's delegate, so scroll callbacks and item
  // callbacks reach one place.
  ScrollView::setDelegate(WeakRef<ScrollViewDelegate>(d));
  delegate_ = std::move(d);
  needsReload_ = true;
}

void CollectionView::registerClass_forCellWithReuseIdentifier(CellFactory factory, const std::string& identifier) {
  factories_[identifier] = std::move(factory);
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCellWithReuseIdentifier_forIndexPath(
    const std::string& identifier, const IndexPath& ip) {
  // Pooled cells are taken last in, first out and reset through prepareForReuse; ensureLayout sets
  // their frame afterwards.
  if (auto it = pool_.find(identifier); it != pool_.end() && !it->second.empty()) {
    auto cell = it->second.back();
    it->second.pop_back();
    cell->prepareForReuse();
    return cell;
  }
  auto f = factories_.find(identifier);
  if (f == factories_.end() || !f->second) {
    platform::Console::print("collection view: no cell class registered for \"" + identifier + "\"");
    return nullptr;
  }
  auto cell = f->second();
  if (!cell) return nullptr;
  // The identifier is stamped here so recycle knows which pool the cell goes back to.
  cell->reuseIdentifier_ = identifier;
  // A new cell gets its item's frame when the layout already knows that item.
  if (auto r = frames_.find(ip); r != frames_.end()) cell->setFrame(r->second);
  return cell;
}

void CollectionView::reloadData() { needsReload_ = true; }

void CollectionView::recycle(const std::shared_ptr<CollectionViewCell>& cell) {
  cell->removeFromSuperview();
  // Cells without an identifier, such as ones the data source built itself, are dropped rather
  // than pooled.
  if (!cell->reuseIdentifier().empty()) pool_[cell->reuseIdentifier()].push_back(cell);
}

void CollectionView::reloadStructure() {
  needsReload_ = false;
  // Every shown cell goes back to its pool before the frames are rebuilt, so the data source can
  // dequeue them again.
  for (auto& [ip, cell] : visible_) recycle(cell);
  visible_.clear();
  frames_.clear();
  counts_.clear();
  auto ds = dataSource_.lock();
  auto d = delegate_.lock();
  const bool vertical = layout_.scrollDirection == ScrollDirection::Vertical;
  const double extent = vertical ? frame().width() : frame().height();
  double along = 0, maxCross = 0;
  // Negative counts from the data source are treated as zero.
  const int sections = ds ? std::max(0, ds->numberOfSectionsInCollectionView(*this)) : 0;
  for (int s = 0; s < sections; ++s) {
    const int n = std::max(0, ds->collectionView_numberOfItemsInSection(*this, s));
    counts_.push_back(n);
    const auto& in = layout_.sectionInset;
    along += vertical ? in.top : in.left;
    // Lines stack along the scroll direction and fill across it between the insets; with vertical
    // scrolling, rows run from the left inset to the width minus the right inset.
    const double start = vertical ? in.left : in.top, end = extent - (vertical ? in.right : in.bottom);
    double cross = start, lineSize = 0;
    for (int i = 0; i < n; ++i) {
      Size sz = layout_.itemSize;
      if (d)
        if (auto o = d->collectionView_layout_sizeForItemAtIndexPath(*this, {s, i})) sz = *o;
      const double itemCross = vertical ? sz.width : sz.height, itemAlong = vertical ? sz.height : sz.width;
      // An item wraps only when its line already holds an item and it would pass the end; the
      // 0.001 tolerance keeps exact fits on the line. With width 320, no insets, 50-point items
      // and spacing 10, items start at 0, 60 and so on up to 240. The next would span 300 to 350,
      // past 320, so it wraps to along 60.
      if (cross > start && cross + itemCross > end + 0.001) {
        along += lineSize + layout_.minimumLineSpacing;
        cross = start;
        lineSize = 0;
      }
      frames_[{s, i}] = vertical ? Rect(cross, along, sz.width, sz.height) : Rect(along, cross, sz.width, sz.height);
      cross += itemCross + layout_.minimumInteritemSpacing;
      lineSize = std::max(lineSize, itemAlong);
      maxCross = std::max(maxCross, cross);
    }
    // A section's extent ends with its last line plus the end inset; an empty section still adds
    // both insets.
    along += lineSize + (vertical ? in.bottom : in.right);
  }
  // The content size is the summed lines along the scroll direction and the frame's size across
  // it.
  setContentSize(vertical ? Size{frame().width(), along} : Size{along, frame().height()});
}

void CollectionView::ensureLayout() {
  // Guards against re-entry when adding or laying out a cell makes this view lay out again.
  if (inLayout_) return;
  inLayout_ = true;
  // Keeps the view alive while the data source's calls run.
  auto keep = weak_from_this().lock();
  if (needsReload_) reloadStructure();
  const Rect visibleRect = bounds();
  for (auto it = visible_.begin(); it != visible_.end();) {
    // A cell whose item no longer meets the visible bounds is recycled.
    if (!frames_[it->first].intersects(visibleRect)) {
      recycle(it->second);
      it = visible_.erase(it);
    } else {
      ++it;
    }
  }
  auto ds = dataSource_.lock();
  for (auto& [ip, rect] : frames_) {
    // Items already shown or outside the bounds are skipped; when the data source returns no cell,
    // the spot stays empty and is asked for again on the next layout.
    if (visible_.count(ip) || !rect.intersects(visibleRect) || !ds) continue;
    auto cell = ds->collectionView_cellForItemAtIndexPath(*this, ip);
    if (!cell) continue;
    cell->setFrame(rect);
    addSubview(cell);
    cell->layoutIfNeeded();
    visible_[ip] = cell;
  }
  inLayout_ = false;
}

void CollectionView::layoutSubviews() { ensureLayout(); }

int CollectionView::numberOfSections() {
  ensureLayout();
  return static_cast<int>(counts_.size());
}

int CollectionView::numberOfItemsInSection(int section) {
  ensureLayout();
  // Out-of-range sections answer zero instead of indexing past the stored counts.
  return section >= 0 && section < static_cast<int>(counts_.size()) ? counts_[static_cast<size_t>(section)] : 0;
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAtIndexPath(const IndexPath& ip) {
  ensureLayout();
  auto it = visible_.find(ip);
  return it == visible_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() {
  ensureLayout();
  std::vector<std::shared_ptr<CollectionViewCell>> out;
  for (auto& [ip, c] : visible_) out.push_back(c);
  return out;
}

Rect CollectionView::frameForItemAtIndexPath(const IndexPath& ip) {
  ensureLayout();
  auto it = frames_.find(ip);
  return it == frames_.end() ? Rect() : it->second;
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point p) {
  ensureLayout();
  // Frames are searched in index path order, so where frames overlap the first one wins.
  for (auto& [ip, rect] : frames_)
    if (rect.contains(p)) return ip;
  return std::nullopt;
}

void CollectionView::touchesBegan_withEvent(const TouchSet& touches, const Event*) {
  touched_ = touches.empty() ? std::nullopt : indexPathForItemAtPoint(touches.front().locationInView(this));
}

void CollectionView::touchesEnded_withEvent(const TouchSet& touches, const Event*) {
  auto began = touched_;
  touched_.reset();
  // Selection needs the touch to end over the same item it began on; ending on another item or on
  // empty space cancels it.
  if (!began || touches.empty() || indexPathForItemAtPoint(touches.front().locationInView(this)) != began) return;
  // Keeps the view alive in case the delegate drops it while handling the selection.
  auto keep = weak_from_this().lock();
  if (auto d = delegate_.lock()) d->collectionView_didSelectItemAtIndexPath(*this, *began);
}

}  // namespace platform::ui
