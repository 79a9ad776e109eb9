#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/map/AnnotationView.h"
#include "platform/map/LocationService.h"
#include "platform/map/Overlay.h"
#include "platform/map/OverlayView.h"
#include "platform/ui/View.h"

namespace platform::map {

class MapView;

class MapViewDelegate {
 public:
  virtual ~MapViewDelegate() = default;
  // The view for an annotation; nullptr gives the default pin.
  virtual std::shared_ptr<AnnotationView> mapView_viewForAnnotation(
      MapView& map, const std::shared_ptr<PointAnnotation>& annotation) {
    (void)map;
    (void)annotation;
    return nullptr;
  }
  // The view that draws an overlay; nullptr leaves the overlay undrawn.
  virtual std::shared_ptr<OverlayView> mapView_viewForOverlay(MapView& map, const std::shared_ptr<Overlay>& overlay) {
    (void)map;
    (void)overlay;
    return nullptr;
  }
  // A long press on the map, at the pressed coordinate.
  virtual void mapview_onLongClick(MapView& map, Coordinate2D coordinate) {
    (void)map;
    (void)coordinate;
  }
};

// The map: a centre and zoom level, annotations each shown by a view that
// the delegate gives when the annotation is added (the default pin when it
// gives none), and overlays each drawn by the view the delegate gives when
// the overlay is added, placed by a flat projection around the centre.
// Removed annotations' views go to a pool by reuse identifier, from which
// dequeueReusableAnnotationViewWithIdentifier hands them out again.
//
// It draws itself without map tiles: a plain background, the base-map
// points (faint dots standing for the places of the area, such as every stop
// of the city, set by whoever knows them), the overlays, then the pins. A
// tap on the map closes an open callout. Main thread; owned like any view.
class MapView : public platform::ui::View {
 public:
  explicit MapView(const platform::Rect& frame = {});

  void setDelegate(platform::WeakRef<MapViewDelegate> d) { delegate_ = std::move(d); }
  const platform::WeakRef<MapViewDelegate>& delegate() const { return delegate_; }
  Coordinate2D centerCoordinate() const { return center_; }
  void setCenterCoordinate_animated(Coordinate2D c, bool animated);
  double zoomLevel() const { return zoom_; }
  void setZoomLevel(double z);
  bool showsUserLocation = false;

  void addAnnotation(const std::shared_ptr<PointAnnotation>& a);
  void addAnnotations(const std::vector<std::shared_ptr<PointAnnotation>>& list);
  void removeAnnotation(const std::shared_ptr<PointAnnotation>& a);
  void removeAnnotations(const std::vector<std::shared_ptr<PointAnnotation>>& list);
  const std::vector<std::shared_ptr<PointAnnotation>>& annotations() const { return annotations_; }
  // The view now showing an annotation (nullptr when it is not on the map).
  std::shared_ptr<AnnotationView> viewForAnnotation(const PointAnnotation* a) const;
  std::shared_ptr<AnnotationView> dequeueReusableAnnotationViewWithIdentifier(const std::string& identifier);

  // Overlays, drawn in the order they were added.
  void addOverlay(const std::shared_ptr<Overlay>& overlay);
  void removeOverlay(const std::shared_ptr<Overlay>& overlay);
  const std::vector<std::shared_ptr<Overlay>>& overlays() const { return overlays_; }
  // The view drawing an overlay (nullptr when it is not on the map or has none).
  std::shared_ptr<OverlayView> viewForOverlay(const Overlay* overlay) const;

  // The faint places drawn under everything (the stand-in for map tiles).
  void setBaseMapPoints(std::vector<Coordinate2D> points) { baseMap_ = std::move(points); }
  const std::vector<Coordinate2D>& baseMapPoints() const { return baseMap_; }

  // The screen tells the map when it comes into view and when it goes; the
  // map is active in between.
  void viewWillAppear();
  void viewWillDisappear();
  bool isActive() const { return active_; }

  // Where a coordinate lies in the map's own points.
  platform::Point convertCoordinateToPoint(Coordinate2D c) const;
  Coordinate2D convertPointToCoordinate(platform::Point p) const;

  // The kind of map (1: the standard map) and whether it follows the rider
  // (0: it does not); kept for the screens, drawn the same.
  int mapType = 1;
  int userTrackingMode = 0;
  // The rider's position, drawn as a blue dot while `showsUserLocation` is on.
  void updateLocationData(const UserLocation& location) { userLocation_ = location; }
  const std::optional<UserLocation>& userLocation() const { return userLocation_; }

  // The map alone drawn into a PNG at `scale` pixels per point.
  bool writePNG(const std::filesystem::path& path, double scale = 2);

  void layoutSubviews() override;
  void drawContent(platform::GraphicsContext& ctx) override;
  void touchesEnded_withEvent(const platform::ui::TouchSet& touches, const platform::ui::Event* event) override;

 private:
  void place(AnnotationView& v) const;
  // A long press tells the delegate where (MapViewUserInput.cpp).
  void addLongPressRecognizer();
  void drawUserLocation(platform::GraphicsContext& ctx) const;
  std::optional<UserLocation> userLocation_;
  platform::WeakRef<MapViewDelegate> delegate_;
  Coordinate2D center_;
  double zoom_ = 14;
  bool active_ = false;
  std::vector<std::shared_ptr<PointAnnotation>> annotations_;
  std::map<const PointAnnotation*, std::shared_ptr<AnnotationView>> views_;
  std::map<std::string, std::vector<std::shared_ptr<AnnotationView>>> pool_;
  std::vector<std::shared_ptr<Overlay>> overlays_;
  std::map<const Overlay*, std::shared_ptr<OverlayView>> overlayViews_;
  std::vector<Coordinate2D> baseMap_;
};

}  // namespace platform::map
