#pragma once

#include <memory>
#include <mutex>

#include "trip/planner/StopIndex.h"

namespace data {
class DBHelper;
}

namespace trip {

// Keeps the one StopIndex of the current stop table. It is built again right
// after every committed change of the stop table (on the thread that made
// it: the city update), which also drops the old city's index when the
// rider changes city; a search that finds the table changed since (a new
// database, a change not yet heard of) builds it first.
//
// Process-wide (`shared`), made on first use; any thread. Searches hold the
// index they got by shared_ptr, so a rebuild never pulls it from under them.
class StopIndexCache {
 public:
  static StopIndexCache& shared();

  // The index of the stop table behind `dbHelper`, up to date.
  std::shared_ptr<const StopIndex> current(data::DBHelper& dbHelper);
  // Builds the index now.
  std::shared_ptr<const StopIndex> rebuild(data::DBHelper& dbHelper);

 private:
  StopIndexCache() = default;
  std::mutex mutex_;
  std::shared_ptr<const StopIndex> index_;
};

}  // namespace trip
