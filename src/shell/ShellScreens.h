#pragma once

namespace shell {

// Registers the shell's screens (the home screen, city choice, settings and
// the web page screen) with the screen registry under their class names.
// Call once at start-up on the main thread (again after the registry is emptied).
void registerScreens();

}  // namespace shell
