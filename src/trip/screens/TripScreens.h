#pragma once

namespace trip {

// Registers the trip-planning screens with the screen registry under their
// class names. Call once at start-up on the main thread (again after the
// registry is emptied).
void registerScreens();

}  // namespace trip
