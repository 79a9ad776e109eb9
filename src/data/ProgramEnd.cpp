/*
 * Drops the city manager first, so the store's index reading stops before the thread wait.
 */
#include "data/ProgramEnd.h"

#include "data/CityManager.h"
#include "platform/core/Thread.h"

namespace data {

bool ProgramEnd::stopWork(platform::Seconds timeout) {
  CityManager::resetInstance();
  return platform::Thread::waitForAll(timeout);
}

}  // namespace data
