#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/records/AdvertBean.h"
#include "data/records/ZDXX.h"

namespace data {

// The app-wide settings and flags shared by every layer above data: the
// current city's service addresses, city names, the bus refresh period, the
// start-up flags and the advert state. Process-wide, no instances. Work
// threads write them while the main thread reads, so texts, the advert map and
// the stop list sit behind a mutex and are handed out as copies; numbers and
// flags are atomics. Each value starts as documented below at first use.
class ConstData {
 public:
  using AdMap = std::map<std::string, std::shared_ptr<AdvertBean>>;

  // Configuration key of the built-in default query host.
  static constexpr const char* kQueryHostKey = "BUSRIDER_QUERY_HOST";
  static constexpr const char* kDefaultQueryHost = "127.0.0.1";

  // The map kit's access key, which the speech synthesiser takes as its API
  // key too, and the synthesiser's secret key: settings with built-in
  // defaults, never printed.
  static constexpr const char* kMapKeyConfig = "BUSRIDER_MAP_KEY";
  static constexpr const char* kDefaultMapKey = "BRmapKit2015StatenIsland";
  static constexpr const char* kSpeechSecretKeyConfig = "BUSRIDER_SPEECH_SECRET_KEY";
  static constexpr const char* kDefaultSpeechSecretKey = "BRspeechKit2015StatenIslandVoice";
  static std::string mapKey();
  static std::string speechSecretKey();

  // "http://<query host>:7080/tolmschedule/PhoneQueryAction" until a city is
  // resolved; the city manager appends "!getVersion.shtml" etc.
  static std::string queryUrl();
  static void setQueryUrl(const std::string& v);
  // "http://ip:port" of the query service; "" before any city.
  static std::string queryServerBase();
  static void setQueryServerBase(const std::string& v);
  // "http://ip:port" of the real-time service; "" before any city.
  static std::string goServerBase();
  static void setGoServerBase(const std::string& v);
  // City name found by reverse geocoding; "" until found.
  static std::string locCityName();
  static void setLocCityName(const std::string& v);
  // Display name of the current city; "选择城市" until one is resolved.
  static std::string curCityName();
  static void setCurCityName(const std::string& v);
  static constexpr const char* kNoCityName = "选择城市";

  // Bus refresh period in seconds (5.0 at start).
  static double INTERVAL();
  static void setINTERVAL(double seconds);
  // Status bar height in points, a layout offset.
  static constexpr double statusBarHeight = 20.0;

  // The start-up stop-table update has ended (successfully or not).
  static bool cityUpdated();
  static void setCityUpdated(bool v);
  // The adverts changed since the stored version (or a city change forced it).
  static bool adChanged();
  static void setAdChanged(bool v);

  // Folder of the stored advert images (Caches + "/adImage"); "" until set.
  static std::string adImgPath();
  static void setAdImgPath(const std::string& v);

  // The adverts by page name ("initPage", "mainPage"). Beans filed here are
  // not changed afterwards; a copy of the map shares them.
  static AdMap adMap();
  static void setAdMap(AdMap map);
  // Files an advert under its page, replacing any advert there.
  static void putAdvert(const std::string& page, std::shared_ptr<AdvertBean> advert);
  static std::shared_ptr<AdvertBean> advertFor(const std::string& page);
  static void clearAdMap();

  // "adVersion" of the last menu reply (0 at start).
  static int64_t serverAdVersion();
  static void setServerAdVersion(int64_t v);

  // Set and kept, never read by the app itself.
  static double mapCenterX();
  static void setMapCenterX(double v);
  static double mapCenterY();
  static void setMapCenterY(double v);
  static double userLat();
  static void setUserLat(double v);
  static double userLng();
  static void setUserLng(double v);
  static std::vector<ZDXX> allStations();
  static void setAllStations(std::vector<ZDXX> v);

  // Back to the initial values (tests; the query host is read again).
  static void reset();

  // The query URL built from the configured default host.
  static std::string defaultQueryUrl();

  ConstData() = delete;
};

}  // namespace data
