#pragma once

#include <memory>

#include "platform/ui/View.h"

namespace platform::ui {

// Shows an image, scaled by its content mode. Takes no touches by default.
class ImageView : public View {
 public:
  ImageView() { setUserInteractionEnabled(false); }
  explicit ImageView(const Rect& frame) : View(frame) { setUserInteractionEnabled(false); }
  // Sized to the image.
  explicit ImageView(std::shared_ptr<Image> image);

  const std::shared_ptr<Image>& image() const { return image_; }
  void setImage(std::shared_ptr<Image> image) { image_ = std::move(image); }
  const std::shared_ptr<Image>& highlightedImage() const { return highlighted_; }
  void setHighlightedImage(std::shared_ptr<Image> image) { highlighted_ = std::move(image); }
  bool isHighlighted() const { return isHighlighted_; }
  void setHighlighted(bool on) { isHighlighted_ = on; }

  Size sizeThatFits(Size size) const override { return image_ ? image_->size() : size; }
  void drawContent(GraphicsContext& ctx) override;
  // Clipped to its bounds.
  bool drawsWithinBounds() const override { return true; }

 private:
  std::shared_ptr<Image> image_;
  std::shared_ptr<Image> highlighted_;
  bool isHighlighted_ = false;
};

}  // namespace platform::ui
