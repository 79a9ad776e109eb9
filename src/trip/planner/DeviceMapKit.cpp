#include "trip/planner/DeviceMapKit.h"

#include <mutex>

#include "data/CityManager.h"
#include "data/store/DBHelper.h"
#include "platform/core/Config.h"
#include "platform/map/DeviceMapService.h"
#include "platform/sql/Attempt.h"
#include "platform/sql/Connection.h"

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
  // Before the connection's lock: it may wait for the store to read its indexes.
  if (!helper->stopIndex()) return nullptr;
  {
    std::lock_guard lock(g_mutex);
    if (g_network && g_network->index() == helper->stopIndex() && g_placeList == placeList) return g_network;
  }
  auto places =
      placeList.empty() ? std::vector<platform::map::CityPlace>{} : CityTransitNetwork::readPlaceList(placeList);
  auto db = helper->getDB();
  auto built = platform::sql::attempt("buildTransitNetwork", [&]() -> std::shared_ptr<const CityTransitNetwork> {
    // The store swaps its stop index under the connection's lock: the index
    // taken here belongs to the table read here (the reading at open is
    // over, so it does not wait).
    auto dbLock = db->lock();
    auto index = helper->stopIndex();
    if (!index) return nullptr;
    return CityTransitNetwork::build(*db, std::move(index), std::move(places));
  });
  if (!built) return nullptr;
  std::lock_guard lock(g_mutex);
  g_network = built;
  g_placeList = placeList;
  return built;
}

}  // namespace trip
