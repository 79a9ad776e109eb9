#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace data {

// The current or the chosen city. A plain value; code 0 means no city.
struct City {
  int64_t cityCode = 0;
  std::optional<std::string> province;  // never filled
  std::optional<std::string> cityName;
};

}  // namespace data
