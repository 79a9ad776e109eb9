/*
 * Draws the image, or the highlighted image when highlighted and one is set, into a rectangle
 * picked by the content mode and clipped to the view's bounds.
 */
#include "platform/ui/ImageView.h"

#include <algorithm>

namespace platform::ui {

ImageView::ImageView(std::shared_ptr<Image> image) : image_(std::move(image)) {
  setUserInteractionEnabled(false);
  if (image_) setFrame({{0, 0}, image_->size()});
}

void ImageView::drawContent(GraphicsContext& ctx) {
  const auto& img = isHighlighted_ && highlighted_ ? highlighted_ : image_;
  if (!img) return;
  const Rect b(0, 0, frame().width(), frame().height());
  const Size s = img->size();
  if (s.width <= 0 || s.height <= 0) return;
  Rect r = b;
  switch (contentMode()) {
    case ContentMode::ScaleToFill: break;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
      // Example: bounds 100×50 and image 200×200 give kx 0.5 and ky 0.25; fit uses 0.25 for a
      // centred 50×50 at (25, 0), and fill uses 0.5 for 100×100 at (0, −25), cut off by the clip.
      const double kx = b.width() / s.width, ky = b.height() / s.height;
      const double k = contentMode() == ContentMode::ScaleAspectFit ? std::min(kx, ky) : std::max(kx, ky);
      r = {b.midX() - s.width * k / 2, b.midY() - s.height * k / 2, s.width * k, s.height * k};
      break;
    }
    // Other modes draw the image at its own size, centred.
    default: r = {b.midX() - s.width / 2, b.midY() - s.height / 2, s.width, s.height}; break;
  }
  ctx.saveGState();
  ctx.clipToRect(b);
  ctx.drawImage(*img, r);
  ctx.restoreGState();
}

}  // namespace platform::ui
