/*
 * Encoding swaps latitude and longitude into encodedX and encodedY, and decoding swaps them back,
 * so a round trip returns its input.
 */
#include "platform/map/CoordinateConversion.h"

namespace platform::map {

ConvertedCoordinate convertCoordinate(Coordinate2D c, CoordinateType) { return {c.longitude, c.latitude}; }

Coordinate2D decodeConvertedCoordinate(const ConvertedCoordinate& converted) {
  return {converted.encodedY, converted.encodedX};
}

}  // namespace platform::map
