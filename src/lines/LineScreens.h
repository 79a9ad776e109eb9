#pragma once

namespace lines {

// Registers the line and station screens with the screen registry under
// their class names, so that segues and tab containers can make them. Call
// once at start-up on the main thread (again after the registry is emptied).
void registerScreens();

}  // namespace lines
