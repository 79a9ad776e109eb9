#include "platform/map/TransitRouteSearch.h"

#include <mutex>

#include "platform/core/RunLoop.h"

namespace platform::map {

namespace {
std::mutex g_serviceMutex;
TransitRouteSearch::Service g_service;
}  // namespace

void TransitRouteSearch::setService(Service service) {
  std::lock_guard lock(g_serviceMutex);
  g_service = std::move(service);
}

bool TransitRouteSearch::transitSearch(const TransitRoutePlanOption& option) {
  Service service;
  {
    std::lock_guard lock(g_serviceMutex);
    service = g_service;
  }
  if (!service) return false;
  auto answer = service(option);
  if (!answer) return false;
  // The kit answers later, on the main run loop, to whoever is the delegate
  // then; a searcher gone by then gets nothing.
  std::weak_ptr<Object> weak = weak_from_this();
  platform::RunLoop::main().post([weak, answer = std::move(*answer)] {
    auto self = std::dynamic_pointer_cast<TransitRouteSearch>(weak.lock());
    if (!self) return;
    if (auto delegate = self->delegate_.lock()) delegate->onGetTransitRouteResult(*self, answer.result, answer.error);
  });
  return true;
}

}  // namespace platform::map
