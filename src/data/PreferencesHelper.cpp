#include "data/PreferencesHelper.h"

#include "platform/core/UserDefaults.h"

namespace data {
namespace {
// Asked each time rather than kept: the standard store follows the app home.
platform::UserDefaults& object() { return platform::UserDefaults::standard(); }
}  // namespace

int64_t PreferencesHelper::getCity() const { return object().integerForKey("city"); }

void PreferencesHelper::setCity(int64_t cityCode) {
  object().setInteger("city", cityCode);
  object().synchronize();
}

bool PreferencesHelper::getNotify() const { return object().boolForKey("notify"); }

void PreferencesHelper::setNotify() {
  object().setBool("notify", true);
  object().synchronize();
}

int64_t PreferencesHelper::getAdVer() const { return object().integerForKey("adVer"); }

void PreferencesHelper::setAdVer(int64_t version) {
  object().setInteger("adVer", version);
  object().synchronize();
}

}  // namespace data
