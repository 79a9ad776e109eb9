#pragma once

#include <memory>

#include "trip/planner/CityTransitNetwork.h"

namespace trip {

// Puts the map kit on the device: installs the on-device map service
// (platform::map::DeviceMapService) answering from the current city's
// network, which is built again whenever the stop table or the place list
// setting has changed since. The place list is the JSON file named by the
// setting BUSRIDER_PLACE_LIST (none by default: the stops only).
//
// Main thread (where the map kit is asked); the network is process-wide.
class DeviceMapKit {
 public:
  static constexpr const char* kPlaceListKey = "BUSRIDER_PLACE_LIST";

  // Installs the on-device map service in place of any other.
  static void install();
  // The network of the current stop table (built when needed).
  static std::shared_ptr<const CityTransitNetwork> currentNetwork();
};

}  // namespace trip
