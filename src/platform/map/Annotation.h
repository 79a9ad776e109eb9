#pragma once

#include <optional>
#include <string>

#include "platform/ui/Object.h"

namespace platform::map {

// A place on the earth in degrees.
struct Coordinate2D {
  double latitude = 0;
  double longitude = 0;
  friend bool operator==(const Coordinate2D&, const Coordinate2D&) = default;
};

// A point on the map with a title (the callout text). Screens derive their
// own kinds from it. Main thread; shared by the screen and the map view.
class PointAnnotation : public platform::ui::Object {
 public:
  Coordinate2D coordinate;
  std::optional<std::string> title;
  std::optional<std::string> subtitle;
};

}  // namespace platform::map
