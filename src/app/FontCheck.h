#pragma once

#include <string>

namespace app {

// Whether the fonts installed can draw the app's Chinese texts; when they
// cannot, one line for the rider saying what to install (else empty). The
// app goes on either way, its texts then drawn as boxes. Any thread.
std::string missingFontMessage();

}  // namespace app
