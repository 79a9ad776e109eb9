#include "trip/planner/StopIndexCache.h"

#include "data/store/DBHelper.h"
#include "platform/sql/Attempt.h"
#include "platform/sql/Connection.h"

namespace trip {

StopIndexCache& StopIndexCache::shared() {
  static StopIndexCache* cache = [] {
    auto* made = new StopIndexCache();  // lives as long as the process, like its listener
    data::DBHelper::addStopTableListener([made](data::DBHelper& dbHelper) { made->rebuild(dbHelper); });
    return made;
  }();
  return *cache;
}

std::shared_ptr<const StopIndex> StopIndexCache::current(data::DBHelper& dbHelper) {
  {
    std::lock_guard lock(mutex_);
    if (index_ && index_->generation() == data::DBHelper::stopTableGeneration()) return index_;
  }
  return rebuild(dbHelper);
}

std::shared_ptr<const StopIndex> StopIndexCache::rebuild(data::DBHelper& dbHelper) {
  auto db = dbHelper.getDB();
  auto built = platform::sql::attempt("buildStopIndex", [&] {
    // The generation is read under the connection's lock, where no change of
    // the stop table can be half done, so it names what the index holds.
    auto lock = db->lock();
    return StopIndex::build(*db, data::DBHelper::stopTableGeneration());
  });
  std::lock_guard lock(mutex_);
  if (!built) return index_;
  // Two builds may race (a search and the update's listener): the newer wins.
  if (!index_ || built->generation() >= index_->generation()) index_ = built;
  return built;
}

}  // namespace trip
