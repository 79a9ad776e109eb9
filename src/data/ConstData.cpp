/*
 * Keeps ConstData's process-wide values in one State built on first use. Texts, the advert map and
 * the stop list live in Texts behind one mutex and are copied in and out by the member-pointer
 * helpers `read` and `write`. Numbers and flags are separate atomics, read and written without
 * that lock. `resetLocked` sets every value to its start, both at construction and from `reset`,
 * which takes the mutex first.
 */
#include "data/ConstData.h"

#include <atomic>
#include <mutex>

#include "platform/core/Config.h"

namespace data {
namespace {

// A default Texts has empty strings, map and list; `resetLocked` then sets only `queryUrl` and
// `curCityName` on top of that.
struct Texts {
  std::string queryUrl, queryServerBase, goServerBase, locCityName, curCityName, adImgPath;
  ConstData::AdMap adMap;
  std::vector<ZDXX> allStations;
};

struct State {
  std::mutex mutex;
  Texts texts;
  std::atomic<double> interval{5.0};
  std::atomic<bool> cityUpdated{false};
  std::atomic<bool> adChanged{false};
  std::atomic<int64_t> serverAdVersion{0};
  std::atomic<double> mapCenterX{0}, mapCenterY{0}, userLat{0}, userLng{0};

  // Runs during the static's initialisation, so the Config lookup in `defaultQueryUrl` is done
  // before any caller reaches the state.
  State() { resetLocked(); }
  // The caller holds `mutex`, except the constructor; the atomics reset here are also written
  // elsewhere without the lock.
  void resetLocked() {
    texts = Texts{};
    texts.queryUrl = ConstData::defaultQueryUrl();
    texts.curCityName = ConstData::kNoCityName;
    interval = 5.0;
    cityUpdated = false;
    adChanged = false;
    serverAdVersion = 0;
    mapCenterX = mapCenterY = userLat = userLng = 0;
  }
};

// Built once on first use (thread-safe static initialisation).
State& state() {
  static State s;
  return s;
}

// Returns a copy taken under the lock; for example, `read(&Texts::queryUrl)` yields its own
// std::string, which no later writer can change.
template <class T>
T read(T Texts::*field) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.texts.*field;
}

// Takes `value` by value and moves it in, so a caller passing an rvalue, as `setAdMap` does,
// copies nothing more.
template <class T>
void write(T Texts::*field, T value) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.texts.*field = std::move(value);
}

}  // namespace

std::string ConstData::defaultQueryUrl() {
  // The default is registered once, but the key is read on every call, so `reset` picks up
  // whatever host is configured then.
  static std::once_flag registered;
  std::call_once(registered, [] { platform::Config::instance().setDefault(kQueryHostKey, kDefaultQueryHost); });
  return "http://" + platform::Config::instance().get(kQueryHostKey) + ":7080/tolmschedule/PhoneQueryAction";
}

std::string ConstData::mapKey() {
  auto& config = platform::Config::instance();
  // Unlike the query host, the default here is set again on every call before the key is read.
  config.setDefault(kMapKeyConfig, kDefaultMapKey);
  return config.get(kMapKeyConfig);
}

std::string ConstData::speechSecretKey() {
  auto& config = platform::Config::instance();
  config.setDefault(kSpeechSecretKeyConfig, kDefaultSpeechSecretKey);
  return config.get(kSpeechSecretKeyConfig);
}

std::string ConstData::queryUrl() { return read(&Texts::queryUrl); }
void ConstData::setQueryUrl(const std::string& v) { write(&Texts::queryUrl, v); }
std::string ConstData::queryServerBase() { return read(&Texts::queryServerBase); }
void ConstData::setQueryServerBase(const std::string& v) { write(&Texts::queryServerBase, v); }
std::string ConstData::goServerBase() { return read(&Texts::goServerBase); }
void ConstData::setGoServerBase(const std::string& v) { write(&Texts::goServerBase, v); }
std::string ConstData::locCityName() { return read(&Texts::locCityName); }
void ConstData::setLocCityName(const std::string& v) { write(&Texts::locCityName, v); }
std::string ConstData::curCityName() { return read(&Texts::curCityName); }
void ConstData::setCurCityName(const std::string& v) { write(&Texts::curCityName, v); }
std::string ConstData::adImgPath() { return read(&Texts::adImgPath); }
void ConstData::setAdImgPath(const std::string& v) { write(&Texts::adImgPath, v); }

// Each atomic is read or written on its own; no two of these values are changed together.
double ConstData::INTERVAL() { return state().interval.load(); }
void ConstData::setINTERVAL(double seconds) { state().interval = seconds; }
bool ConstData::cityUpdated() { return state().cityUpdated.load(); }
void ConstData::setCityUpdated(bool v) { state().cityUpdated = v; }
bool ConstData::adChanged() { return state().adChanged.load(); }
void ConstData::setAdChanged(bool v) { state().adChanged = v; }
int64_t ConstData::serverAdVersion() { return state().serverAdVersion.load(); }
void ConstData::setServerAdVersion(int64_t v) { state().serverAdVersion = v; }

ConstData::AdMap ConstData::adMap() { return read(&Texts::adMap); }
void ConstData::setAdMap(AdMap map) { write(&Texts::adMap, std::move(map)); }

// Locks directly instead of using `write`, so one page entry is inserted or replaced without
// copying the whole map.
void ConstData::putAdvert(const std::string& page, std::shared_ptr<AdvertBean> advert) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.texts.adMap[page] = std::move(advert);
}

std::shared_ptr<AdvertBean> ConstData::advertFor(const std::string& page) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  auto it = s.texts.adMap.find(page);
  // Null when the page has no advert; otherwise the returned pointer shares the bean still held in
  // the map.
  return it == s.texts.adMap.end() ? nullptr : it->second;
}

void ConstData::clearAdMap() { write(&Texts::adMap, AdMap{}); }

double ConstData::mapCenterX() { return state().mapCenterX.load(); }
void ConstData::setMapCenterX(double v) { state().mapCenterX = v; }
double ConstData::mapCenterY() { return state().mapCenterY.load(); }
void ConstData::setMapCenterY(double v) { state().mapCenterY = v; }
double ConstData::userLat() { return state().userLat.load(); }
void ConstData::setUserLat(double v) { state().userLat = v; }
double ConstData::userLng() { return state().userLng.load(); }
void ConstData::setUserLng(double v) { state().userLng = v; }

std::vector<ZDXX> ConstData::allStations() { return read(&Texts::allStations); }
void ConstData::setAllStations(std::vector<ZDXX> v) { write(&Texts::allStations, std::move(v)); }

void ConstData::reset() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.resetLocked();
}

}  // namespace data
