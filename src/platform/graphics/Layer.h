#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/WeakRef.h"

namespace platform {

class Layer;

// Draws a layer's content when the layer is displayed.
class LayerDelegate {
 public:
  virtual ~LayerDelegate() = default;
  virtual void drawLayer_inContext(Layer& layer, GraphicsContext& ctx) = 0;
};

// A drawing layer: a frame in its superlayer, a background colour, sublayers
// and content drawn by its delegate. `setNeedsDisplay` marks it; the content
// is drawn at the next display pass (a task on the main run loop, or any
// render of the view tree), once however often it was marked, and kept as a
// recording that renders are painted from. Main thread; held by
// std::shared_ptr (its view, its superlayer, or a screen).
class Layer : public std::enable_shared_from_this<Layer> {
 public:
  Layer() = default;
  explicit Layer(const Rect& frame) : frame_(frame) {}
  virtual ~Layer();
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;

  const Rect& frame() const { return frame_; }
  void setFrame(const Rect& r);
  Rect bounds() const { return {0, 0, frame_.width(), frame_.height()}; }
  const std::optional<Color>& backgroundColor() const { return background_; }
  void setBackgroundColor(std::optional<Color> c) { background_ = c; }
  double opacity() const { return opacity_; }
  void setOpacity(double o) { opacity_ = o; }
  bool isHidden() const { return hidden_; }
  void setHidden(bool h) { hidden_ = h; }
  const std::shared_ptr<Image>& contents() const { return contents_; }
  void setContents(std::shared_ptr<Image> image) { contents_ = std::move(image); }

  void setDelegate(WeakRef<LayerDelegate> d) { delegate_ = std::move(d); }
  const WeakRef<LayerDelegate>& delegate() const { return delegate_; }

  void addSublayer(const std::shared_ptr<Layer>& layer);
  void removeFromSuperlayer();
  const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
  std::shared_ptr<Layer> superlayer() const { return superlayer_.lock(); }

  void setNeedsDisplay();
  bool needsDisplay() const { return needsDisplay_; }
  // Draws the content through the delegate now when it is marked (or was never drawn).
  void displayIfNeeded();
  void display();
  // How many times the delegate has drawn this layer.
  int displayCount() const { return displayCount_; }

  // Paints this layer and its sublayers into `ctx`, whose origin is the
  // superlayer's; displays marked layers first.
  void render(GraphicsContext& ctx);

 private:
  void dropRecording();
  Rect frame_;
  std::optional<Color> background_;
  double opacity_ = 1;
  bool hidden_ = false;
  std::shared_ptr<Image> contents_;
  WeakRef<LayerDelegate> delegate_;
  std::vector<std::shared_ptr<Layer>> sublayers_;
  std::weak_ptr<Layer> superlayer_;
  bool needsDisplay_ = false;
  bool displayPosted_ = false;
  bool everDisplayed_ = false;
  int displayCount_ = 0;
  Handle<cairo_surface_t, cairo_surface_destroy> recording_;
};

}  // namespace platform
