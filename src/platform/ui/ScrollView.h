#pragma once

#include "platform/ui/View.h"

namespace platform::ui {

class ScrollView;

// Hears a scroll view move. Table and collection delegates are also this.
class ScrollViewDelegate {
 public:
  virtual ~ScrollViewDelegate() = default;
  virtual void scrollViewDidScroll(ScrollView& scrollView) { (void)scrollView; }
  virtual void scrollViewWillBeginDragging(ScrollView& scrollView) { (void)scrollView; }
  virtual void scrollViewDidEndDragging_willDecelerate(ScrollView& scrollView, bool decelerate) {
    (void)scrollView;
    (void)decelerate;
  }
  virtual void scrollViewDidEndDecelerating(ScrollView& scrollView) { (void)scrollView; }
};

// A view whose content (its subviews, in content coordinates) is larger
// than itself: the content offset is the bounds origin, and every change of
// it tells the delegate `scrollViewDidScroll`. A drag (driven by App::drag)
// sets isDragging and tells the delegate when it begins and ends; paging
// snaps the offset to whole pages. Touches that end in the scroll view stop
// there. Before a drag takes a touch from a content view it asks
// touchesShouldCancelInContentView; before a content view gets a touch it
// asks touchesShouldBegin_withEvent_inContentView.
class ScrollView : public View {
 public:
  using View::View;

  Size contentSize() const { return contentSize_; }
  void setContentSize(Size s) { contentSize_ = s; }
  Point contentOffset() const { return boundsOrigin_; }
  void setContentOffset(Point p, bool animated = false);
  EdgeInsets contentInset() const { return inset_; }
  void setContentInset(EdgeInsets i) { inset_ = i; }
  // The part of the view that a container's bar covers (set by the container).
  EdgeInsets barInsets() const { return barInsets_; }
  void setBarInsets(EdgeInsets i) { barInsets_ = i; }
  // The content inset with the bar insets added: what scrolling respects.
  EdgeInsets adjustedContentInset() const;
  bool isPagingEnabled() const { return paging_; }
  void setPagingEnabled(bool on) { paging_ = on; }
  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool on) { scrollEnabled_ = on; }
  bool showsHorizontalScrollIndicator() const { return hIndicator_; }
  void setShowsHorizontalScrollIndicator(bool on) { hIndicator_ = on; }
  bool showsVerticalScrollIndicator() const { return vIndicator_; }
  void setShowsVerticalScrollIndicator(bool on) { vIndicator_ = on; }
  bool bounces() const { return bounces_; }
  void setBounces(bool on) { bounces_ = on; }
  bool isDragging() const { return dragging_; }
  bool isDecelerating() const { return decelerating_; }

  void setDelegate(WeakRef<ScrollViewDelegate> d) { delegate_ = std::move(d); }
  const WeakRef<ScrollViewDelegate>& delegate() const { return delegate_; }

  virtual bool touchesShouldBegin_withEvent_inContentView(const TouchSet& touches, const Event* event, View& view) {
    (void)touches;
    (void)event;
    (void)view;
    return true;
  }
  // The default lets a drag take the touch from anything but a control.
  virtual bool touchesShouldCancelInContentView(View& view);

  // The scroll view keeps touches to itself.
  void touchesBegan_withEvent(const TouchSet&, const Event*) override {}
  void touchesMoved_withEvent(const TouchSet&, const Event*) override {}
  void touchesEnded_withEvent(const TouchSet&, const Event*) override {}
  void touchesCancelled_withEvent(const TouchSet&, const Event*) override {}

  // A drag by the rider: the content moves opposite to the finger by
  // `translation`, in `steps` moves, kept inside the content (driver).
  void drag(Point translation, int steps = 3);
  // The nearest and furthest offsets the content allows.
  Point minContentOffset() const;
  Point maxContentOffset() const;

 private:
  Size contentSize_;
  EdgeInsets inset_;
  EdgeInsets barInsets_;
  bool paging_ = false;
  bool scrollEnabled_ = true;
  bool hIndicator_ = true;
  bool vIndicator_ = true;
  bool bounces_ = true;
  bool dragging_ = false;
  bool decelerating_ = false;
  WeakRef<ScrollViewDelegate> delegate_;
};

}  // namespace platform::ui
