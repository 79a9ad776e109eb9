#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"

namespace platform::ui {

class CollectionView;

// A cell of a collection view, with a content view for the cell's own views.
class CollectionViewCell : public View {
 public:
  explicit CollectionViewCell(const Rect& frame = {});
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  std::shared_ptr<View> contentView() const { return contentView_; }
  bool isSelected() const { return selected_; }
  void setSelected(bool on) { selected_ = on; }
  virtual void prepareForReuse() { selected_ = false; }
  void layoutSubviews() override;

 private:
  friend class CollectionView;
  std::string reuseIdentifier_;
  std::shared_ptr<View> contentView_;
  bool selected_ = false;
};

class CollectionViewDataSource {
 public:
  virtual ~CollectionViewDataSource() = default;
  virtual int numberOfSectionsInCollectionView(CollectionView& cv) {
    (void)cv;
    return 1;
  }
  virtual int collectionView_numberOfItemsInSection(CollectionView& cv, int section) = 0;
  virtual std::shared_ptr<CollectionViewCell> collectionView_cellForItemAtIndexPath(CollectionView& cv,
                                                                                    const IndexPath& indexPath) = 0;
};

class CollectionViewDelegate : public virtual ScrollViewDelegate {
 public:
  virtual void collectionView_didSelectItemAtIndexPath(CollectionView& cv, const IndexPath& indexPath) {
    (void)cv;
    (void)indexPath;
  }
  // Item size from the delegate of a flow layout; absent: the layout's.
  virtual std::optional<Size> collectionView_layout_sizeForItemAtIndexPath(CollectionView& cv,
                                                                           const IndexPath& indexPath) {
    (void)cv;
    (void)indexPath;
    return std::nullopt;
  }
};

enum class ScrollDirection { Vertical, Horizontal };

// The flow layout: items in rows (or columns) of item size and spacings.
struct CollectionViewFlowLayout {
  Size itemSize{50, 50};
  double minimumInteritemSpacing = 10;
  double minimumLineSpacing = 10;
  EdgeInsets sectionInset;
  ScrollDirection scrollDirection = ScrollDirection::Vertical;
};

// A scrolling grid of cells placed by a flow layout, fed by a data source,
// with cells made by registered factories and reused by identifier; only
// the cells that the frame shows are built. A tap on a cell tells the
// delegate collectionView_didSelectItemAtIndexPath.
class CollectionView : public ScrollView {
 public:
  using CellFactory = std::function<std::shared_ptr<CollectionViewCell>()>;

  CollectionView(const Rect& frame, CollectionViewFlowLayout layout);

  CollectionViewFlowLayout& collectionViewLayout() { return layout_; }
  void setCollectionViewLayout(const CollectionViewFlowLayout& l);
  void setDataSource(WeakRef<CollectionViewDataSource> ds);
  void setDelegate(WeakRef<CollectionViewDelegate> d);
  void registerClass_forCellWithReuseIdentifier(CellFactory factory, const std::string& identifier);
  // A pooled cell, or a new one from the registered factory; nullptr (and a
  // console line) for an identifier that was never registered.
  std::shared_ptr<CollectionViewCell> dequeueReusableCellWithReuseIdentifier_forIndexPath(const std::string& identifier,
                                                                                          const IndexPath& indexPath);
  void reloadData();
  int numberOfSections();
  int numberOfItemsInSection(int section);
  std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(const IndexPath& ip);
  std::vector<std::shared_ptr<CollectionViewCell>> visibleCells();
  std::optional<IndexPath> indexPathForItemAtPoint(Point contentPoint);
  Rect frameForItemAtIndexPath(const IndexPath& ip);

  void layoutSubviews() override;
  void touchesBegan_withEvent(const TouchSet& touches, const Event* event) override;
  void touchesEnded_withEvent(const TouchSet& touches, const Event* event) override;

 private:
  void ensureLayout();
  void reloadStructure();
  void recycle(const std::shared_ptr<CollectionViewCell>& cell);
  CollectionViewFlowLayout layout_;
  WeakRef<CollectionViewDataSource> dataSource_;
  WeakRef<CollectionViewDelegate> delegate_;
  std::map<std::string, CellFactory> factories_;
  std::map<std::string, std::vector<std::shared_ptr<CollectionViewCell>>> pool_;
  std::map<IndexPath, Rect> frames_;
  std::vector<int> counts_;
  std::map<IndexPath, std::shared_ptr<CollectionViewCell>> visible_;
  bool needsReload_ = true;
  bool inLayout_ = false;
  std::optional<IndexPath> touched_;
};

}  // namespace platform::ui
