#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/map/TransitRoute.h"
#include "platform/ui/Object.h"

namespace platform::map {

class TransitRouteSearch;

class TransitRouteSearchDelegate {
 public:
  virtual ~TransitRouteSearchDelegate() = default;
  // The answer of one search sent by `searcher`: error code 0 with routes,
  // 2 with suggested places, any other code without a plan.
  virtual void onGetTransitRouteResult(TransitRouteSearch& searcher, const TransitRouteResult& result,
                                       int error) = 0;
};

// The map kit's transit route searcher. `transitSearch` answers at once
// whether the request was sent; the answer comes later on the main run
// loop, never inside the call, to the delegate set at that time (none: the
// answer is lost). Who answers is the process-wide route service; without
// one nothing is sent. Main thread; owned by the screen that searches.
class TransitRouteSearch : public platform::ui::Object {
 public:
  // One answer of the route service: the result and its error code.
  struct Answer {
    TransitRouteResult result;
    int error = 0;
  };
  // Plans a route for an option; an absent answer means the request was
  // refused (not sent). Called on the main thread inside `transitSearch`.
  using Service = std::function<std::optional<Answer>(const TransitRoutePlanOption&)>;

  // Installs the route service (an empty function removes it).
  static void setService(Service service);

  void setDelegate(platform::WeakRef<TransitRouteSearchDelegate> d) { delegate_ = std::move(d); }
  const platform::WeakRef<TransitRouteSearchDelegate>& delegate() const { return delegate_; }

  // Sends a search with a copy of the option as it stands; false when it
  // was not sent.
  bool transitSearch(const TransitRoutePlanOption& option);

 private:
  platform::WeakRef<TransitRouteSearchDelegate> delegate_;
};

}  // namespace platform::map
