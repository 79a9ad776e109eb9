#pragma once

#include "platform/map/Annotation.h"

namespace platform::map {

// The coordinate systems that a position may come in.
enum class CoordinateType { GPS = 0, Common = 1 };

// A coordinate converted into the map's display system, in the encoded form
// that the conversion hands out; decodeConvertedCoordinate gives the display
// coordinate. A plain value.
struct ConvertedCoordinate {
  double encodedX = 0;
  double encodedY = 0;
};

// The map's display coordinate system is the one the bus data comes in, so
// the conversion is the identity; the two calls keep the shape of a real
// conversion (encode, then decode) so that the screens place every pin
// through them. Any thread.
ConvertedCoordinate convertCoordinate(Coordinate2D c, CoordinateType from);
Coordinate2D decodeConvertedCoordinate(const ConvertedCoordinate& converted);

}  // namespace platform::map
