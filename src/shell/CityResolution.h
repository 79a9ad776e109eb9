#pragma once

#include <optional>

#include "data/CityManager.h"
#include "data/records/SwitchCity.h"

namespace shell {

// City resolution, shared by the launch, the home screen's start-up thread
// and the city choice: which record of the stored city directory is the
// current city, and how a record becomes the server addresses and the current
// city name. Any thread (the city manager and the app-wide settings are
// thread-safe).
class CityResolution {
 public:
  struct Found {
    data::SwitchCity city;
    bool byChosenCode = false;  // found by the chosen code, not by the located name
  };

  // The chosen city's record when a city is chosen; otherwise, when
  // `byLocatedName` and reverse geocoding has named a city, the record of
  // that name; the first record found, or none.
  static std::optional<Found> find(data::CityManager& cityMan, bool byLocatedName);
  // The query URL, the two service bases and the current city name from a
  // record, its parts joined unchanged.
  static void use(const data::SwitchCity& city);
};

}  // namespace shell
