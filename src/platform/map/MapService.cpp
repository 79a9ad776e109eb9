/*
 * Holds the one installed map service behind a mutex, and checks whether requests carry their
 * required fields.
 */
#include "platform/map/MapService.h"

#include <mutex>

namespace platform::map {

namespace {
std::mutex g_mutex;
std::shared_ptr<MapService> g_service;

// A route end is usable with a non-empty name or a coordinate; an empty name alone is not enough.
bool isComplete(const PlanNode& node) { return (node.name && !node.name->empty()) || node.pt.has_value(); }
}  // namespace

std::shared_ptr<MapService> MapService::current() {
  std::lock_guard lock(g_mutex);
  // Returns a shared copy, so a service replaced by install stays alive for callers still using
  // it.
  return g_service;
}

void MapService::install(std::shared_ptr<MapService> service) {
  std::lock_guard lock(g_mutex);
  g_service = std::move(service);
}

bool MapService::isComplete(const CitySearchOption& option) { return !option.city.empty() && !option.keyword.empty(); }

bool MapService::isComplete(const ReverseGeoCodeOption& option) { return option.reverseGeoPoint.has_value(); }

bool MapService::isComplete(const TransitRoutePlanOption& option) {
  return !option.city.empty() && map::isComplete(option.from) && map::isComplete(option.to);
}

}  // namespace platform::map
