#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace data {

// One entry of the city directory: where the city's query service and
// real-time service are. Ports and centre are kept as the texts they came as.
// A plain value.
struct SwitchCity {
  int64_t cityCode = 0;                     // "CityCode"
  std::optional<std::string> cityName;      // "CityName"
  std::optional<std::string> serverPort;    // query service port ("BS_Port")
  std::optional<std::string> goServerPort;  // real-time service port ("Socket_Port")
  std::string centerX;                      // centre longitude ("Center_X")
  std::string centerY;                      // centre latitude ("Center_Y")
  std::optional<std::string> ip;            // host of both services ("IP")
};

}  // namespace data
