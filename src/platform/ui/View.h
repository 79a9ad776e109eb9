#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/ThreadCheck.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Layer.h"
#include "platform/ui/Responder.h"

namespace platform::ui {

class GestureRecognizer;
class ViewController;
class Window;

using platform::GraphicsContext;
using platform::Layer;
using platform::LayerDelegate;

enum class ContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill, Center, Top, Bottom, Left, Right };

// Which edges of a controller's view reach under the bars.
enum class RectEdge : unsigned { None = 0, Top = 1, Left = 2, Bottom = 4, Right = 8, All = 15 };

// A rectangle of the screen in a tree of views: frame in the superview's
// points, bounds (whose origin is the scroll offset), background colour,
// alpha, hidden flag, tag, interaction flag, rotation, a layer for custom
// drawing, and gesture recognisers. Subviews are kept in drawing order (the
// last is in front) and owned by their superview; the superview is weak.
// Main thread; held by std::shared_ptr.
class View : public Responder {
 public:
  View() = default;
  explicit View(const Rect& frame);
  ~View() override;

  // Geometry.
  const Rect& frame() const { return frame_; }
  virtual void setFrame(const Rect& frame);
  Rect bounds() const { return {boundsOrigin_, frame_.size}; }
  void setBounds(const Rect& bounds);
  Point center() const { return frame_.center(); }
  void setCenter(Point c);
  const Transform& transform() const { return transform_; }
  void setTransform(const Transform& t) { transform_ = t; }

  // Appearance.
  const std::optional<Color>& backgroundColor() const { return background_; }
  void setBackgroundColor(std::optional<Color> c) { background_ = c; }
  double alpha() const { return alpha_; }
  void setAlpha(double a) {
    BUSRIDER_MAIN_THREAD_ONLY();
    alpha_ = a;
  }
  bool isHidden() const { return hidden_; }
  virtual void setHidden(bool h) {
    BUSRIDER_MAIN_THREAD_ONLY();
    hidden_ = h;
  }
  int tag() const { return tag_; }
  void setTag(int t) { tag_ = t; }
  bool isUserInteractionEnabled() const { return interaction_; }
  void setUserInteractionEnabled(bool on) { interaction_ = on; }
  bool clipsToBounds() const { return clips_; }
  void setClipsToBounds(bool on) { clips_ = on; }
  unsigned autoresizingMask() const { return autoresizing_; }
  void setAutoresizingMask(unsigned m) { autoresizing_ = m; }
  ContentMode contentMode() const { return contentMode_; }
  void setContentMode(ContentMode m) { contentMode_ = m; }

  // The tree.
  void addSubview(const std::shared_ptr<View>& view);
  void insertSubview_atIndex(const std::shared_ptr<View>& view, size_t index);
  void removeFromSuperview();
  void bringSubviewToFront(const std::shared_ptr<View>& view);
  void sendSubviewToBack(const std::shared_ptr<View>& view);
  const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
  std::shared_ptr<View> superview() const { return superview_.lock(); }
  // This view or the first descendant (depth first) with the tag.
  std::shared_ptr<View> viewWithTag(int tag);
  bool isDescendantOfView(const View* view) const;
  // The window at the root of this view's tree, when there is one.
  Window* window() const;

  // The layer for custom drawing; its sublayers are drawn over the view's
  // own content and under its subviews. Its frame follows the bounds.
  std::shared_ptr<Layer> layer();

  void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& g);
  void removeGestureRecognizer(const GestureRecognizer* g);
  const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }

  // Responder chain.
  std::shared_ptr<Responder> nextResponder() const override;
  // The controller whose root view this is (none for other views).
  std::shared_ptr<ViewController> viewController() const { return controller_.lock(); }

  // Hit testing in this view's coordinates: the deepest visible, interactive
  // view that holds the point; hidden views, views with alpha below kHiddenAlpha and
  // views with interaction off are skipped with their subviews.
  virtual std::shared_ptr<View> hitTest(Point p);
  virtual bool pointInside(Point p) const;

  // Coordinates: nullptr stands for the window.
  Point convertPointToView(Point p, const View* to) const;
  Point convertPointFromView(Point p, const View* from) const;
  Rect convertRectToView(const Rect& r, const View* to) const;
  Point convertPointToWindow(Point p) const;
  Point convertPointFromWindow(Point p) const;
  // One step of the tree: between the superview's and this view's coordinates.
  Point pointFromSuperview(Point p) const;
  Point pointToSuperview(Point p) const;

  // Layout: the layout pass (before every look at or touch of the screen)
  // calls layoutSubviews on every view of the tree, parents first.
  virtual void layoutSubviews() {}
  void layoutIfNeeded();
  virtual Size sizeThatFits(Size) const { return frame_.size; }
  void sizeToFit();

  // Ends editing of the first responder in this tree; `force` resigns it
  // without asking its delegate.
  bool endEditing(bool force);

  // Drawing of the view's own content, over its background (in its bounds).
  virtual void drawContent(GraphicsContext& ctx);
  // Whether all the view draws of its own (background and content) stays
  // inside its bounds: the renderer then skips it when it lies wholly
  // outside what is on show (its subviews are still visited).
  virtual bool drawsWithinBounds() const { return false; }
  // The text that the outline shows for the view (labels, titles, fields).
  virtual std::string outlineText() const { return {}; }
  // Below this alpha a view counts as hidden: it is neither drawn nor touched.
  static constexpr double kHiddenAlpha = 0.01;
  // Whether this view counts as visible on its own (not hidden, alpha not below kHiddenAlpha).
  bool isShown() const { return !hidden_ && alpha_ >= kHiddenAlpha; }
  // Whether the view and every ancestor are shown and it sits in a window.
  bool isVisibleOnScreen() const;

  // Animations run their changes at once; the completion follows on the
  // run loop after the duration (so that code after it sees the new state).
  static void animateWithDuration(double seconds, const std::function<void()>& animations,
                                  std::function<void(bool)> completion = {});

 protected:
  // Called after the bounds size changed.
  virtual void boundsSizeChanged() {}
  Point boundsOrigin_;

 private:
  // `p`, in this view's own frame coordinates, turned by `angle` about the
  // view's centre; as it is when the view has no transform.
  Point rotatedAboutCentre(Point p, double angle) const;
  friend class ViewController;
  Rect frame_;
  Transform transform_;
  std::optional<Color> background_;
  double alpha_ = 1;
  bool hidden_ = false;
  int tag_ = 0;
  bool interaction_ = true;
  bool clips_ = false;
  unsigned autoresizing_ = 0;
  ContentMode contentMode_ = ContentMode::ScaleToFill;
  std::vector<std::shared_ptr<View>> subviews_;
  std::weak_ptr<View> superview_;
  std::weak_ptr<ViewController> controller_;
  std::shared_ptr<Layer> layer_;
  std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
};

}  // namespace platform::ui
