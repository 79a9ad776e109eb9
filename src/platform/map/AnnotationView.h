#pragma once

#include <memory>
#include <string>

#include "platform/map/Annotation.h"
#include "platform/ui/View.h"

namespace platform::map {

// The view that stands for an annotation on the map: an image (the view
// takes its size), a centre offset from the point (negative y moves it
// up), whether a tap shows the title in a callout, and the reuse
// identifier under which the map keeps it once its annotation is removed.
class AnnotationView : public platform::ui::View {
 public:
  AnnotationView(std::shared_ptr<PointAnnotation> annotation, std::string reuseIdentifier);

  std::shared_ptr<PointAnnotation> annotation() const { return annotation_; }
  void setAnnotation(std::shared_ptr<PointAnnotation> a) { annotation_ = std::move(a); }
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  const std::shared_ptr<platform::Image>& image() const { return image_; }
  void setImage(std::shared_ptr<platform::Image> image);
  platform::Point centerOffset() const { return centerOffset_; }
  void setCenterOffset(platform::Point p) { centerOffset_ = p; }
  bool canShowCallout() const { return canShowCallout_; }
  void setCanShowCallout(bool on) { canShowCallout_ = on; }
  // Whether the callout with the title is showing (after a tap). Showing it
  // closes the callout of every other annotation of the map and brings this
  // view to the front.
  bool isCalloutShown() const { return calloutShown_; }
  void setCalloutShown(bool shown);
  // Where the callout stands, in this view's coordinates (above the view).
  platform::Rect calloutFrame() const;
  // Redraw request (the image or the annotation changed).
  void setNeedsDisplay() { ++redraws_; }
  int redrawCount() const { return redraws_; }
  virtual void prepareForReuse() { calloutShown_ = false; }

  void touchesEnded_withEvent(const platform::ui::TouchSet& touches, const platform::ui::Event* event) override;
  // The body (image or pin), then the callout when it shows.
  void drawContent(platform::GraphicsContext& ctx) override;
  std::string outlineText() const override;

 protected:
  virtual void drawBody(platform::GraphicsContext& ctx);

 private:
  static platform::Font kCalloutFont() { return platform::Font::systemFontOfSize(13); }
  static constexpr double kCalloutMaxWidth = 200;
  static constexpr double kCalloutPadding = 6;
  static constexpr double kCalloutPointer = 6;
  void drawCallout(platform::GraphicsContext& ctx) const;

  std::shared_ptr<PointAnnotation> annotation_;
  std::string reuseIdentifier_;
  std::shared_ptr<platform::Image> image_;
  platform::Point centerOffset_;
  bool canShowCallout_ = false;
  bool calloutShown_ = false;
  int redraws_ = 0;
};

enum class PinColor { Red, Green, Purple };

// The map's default pin: a drawn pin whose point is at the annotation.
class PinAnnotationView : public AnnotationView {
 public:
  PinAnnotationView(std::shared_ptr<PointAnnotation> annotation, std::string reuseIdentifier);
  PinColor pinColor = PinColor::Red;
  bool animatesDrop = false;

 protected:
  void drawBody(platform::GraphicsContext& ctx) override;
};

}  // namespace platform::map
