/*
 * Finds the current city's record, a nonzero chosen code taking precedence over the located name,
 * and turns a record into the app-wide server addresses and current city name.
 */
#include "shell/CityResolution.h"

#include "data/ConstData.h"

namespace shell {
using data::ConstData;

std::optional<CityResolution::Found> CityResolution::find(data::CityManager& cityMan, bool byLocatedName) {
  std::vector<data::SwitchCity> records;
  bool byCode = false;
  if (const int64_t code = cityMan.getSelectedCityCode(); code != 0) {
    records = cityMan.querySwitchCityByCode(code);
    byCode = true;
  } else if (const std::string located = ConstData::locCityName(); byLocatedName && !located.empty()) {
    records = cityMan.querySwitchCityByName(located);
  }
  if (records.empty()) return std::nullopt;
  return Found{records.front(), byCode};
}

void CityResolution::use(const data::SwitchCity& city) {
  const std::string ip = city.ip.value_or(""), port = city.serverPort.value_or("");
  ConstData::setQueryUrl("http://" + ip + ":" + port + "/tolmschedule/PhoneQueryAction");
  ConstData::setQueryServerBase("http://" + ip + ":" + port);
  ConstData::setGoServerBase("http://" + ip + ":" + city.goServerPort.value_or(""));
  ConstData::setCurCityName(city.cityName.value_or(""));
}

}  // namespace shell
