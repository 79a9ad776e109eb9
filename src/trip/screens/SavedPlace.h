#pragma once

#include <cstdint>

namespace trip {

// The rider's two saved destinations that a shortcut row of the trip screens
// searches to from where the rider is; the value is what the screen's
// `_nSegue` holds after such a search (0 for a search from the fields).
enum class SavedPlace : int64_t { Home = 1, Work = 2 };

}  // namespace trip
