#pragma once

#include <cstdint>

namespace data {

// The user-default settings that the bus-data services keep themselves:
// the chosen city ("city"), a notification flag ("notify") and the version of
// the adverts last stored ("adVer"). Owned by the city manager; any thread
// may call it (the user defaults are thread-safe). Every write is synchronised
// to the defaults file at once. An absent key reads as 0 / false.
class PreferencesHelper {
 public:
  // The stored city code; 0 when none was chosen.
  int64_t getCity() const;
  void setCity(int64_t cityCode);
  bool getNotify() const;
  // Stores true; there is no way back.
  void setNotify();
  int64_t getAdVer() const;
  void setAdVer(int64_t version);
};

}  // namespace data
