#pragma once

namespace trip {

// Registers the trip-planning screens with the screen registry under their
// class names, and has the stop index of the station-mode search follow
// every stop-table update from then on. Call once at start-up on the main
// thread (again after the registry is emptied).
void registerScreens();

}  // namespace trip
