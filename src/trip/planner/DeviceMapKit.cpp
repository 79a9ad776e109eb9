#include "trip/planner/DeviceMapKit.h"

#include <mutex>

#include "data/CityManager.h"
#include "data/store/DBHelper.h"
#include "platform/core/Config.h"
#include "platform/map/DeviceMapService.h"
#include "platform/sql/Attempt.h"
#include "platform/sql/Connection.h"
#include "trip/planner/StopIndexCache.h"

namespace trip {

namespace {
std::mutex g_mutex;
std::shared_ptr<const CityTransitNetwork> g_network;
std::string g_placeList;  // the setting the network was built with
}  // namespace

void DeviceMapKit::install() {
  platform::map::MapService::install(std::make_shared<platform::map::DeviceMapService>(
      []() -> std::shared_ptr<const platform::map::TransitNetwork> { return currentNetwork(); }));
}

std::shared_ptr<const CityTransitNetwork> DeviceMapKit::currentNetwork() {
  auto city = data::CityManager::getInstance();
  if (!city) return nullptr;
  auto helper = city->getDBHelper();
  const std::string placeList = platform::Config::instance().get(kPlaceListKey);
  // The search core first: the network lays its plans on the same table.
  auto index = StopIndexCache::shared().current(*helper);
  if (!index) return nullptr;
  {
    std::lock_guard lock(g_mutex);
    if (g_network && g_network->generation() == index->generation() && g_placeList == placeList) return g_network;
  }
  auto places = placeList.empty() ? std::vector<platform::map::CityPlace>{}
                                   : CityTransitNetwork::readPlaceList(placeList);
  auto db = helper->getDB();
  auto built = platform::sql::attempt("buildTransitNetwork", [&] {
    // The generation read under the lock names the table as read; when it
    // is not the index's, the next request builds both again.
    auto dbLock = db->lock();
    return CityTransitNetwork::build(*db, index, std::move(places), data::DBHelper::stopTableGeneration());
  });
  if (!built) return nullptr;
  std::lock_guard lock(g_mutex);
  g_network = built;
  g_placeList = placeList;
  return built;
}

}  // namespace trip
