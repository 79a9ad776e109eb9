#pragma once

#include <memory>
#include <utility>

#include "platform/core/WeakCall.h"
#include "platform/map/MapService.h"
#include "platform/ui/Object.h"

namespace platform::map {

// What the map kit's searchers share: a delegate held weakly; requests
// checked for their required fields and answered by the map service in
// force; answers handed over later through the main run loop, never inside
// the call that sent the request, to whichever delegate is set when they
// arrive (none: the answer is lost). A searcher gone by then gets nothing.
// Main thread; owned by the screen that searches.
template <class Delegate>
class MapSearcher : public platform::ui::Object {
 public:
  void setDelegate(platform::WeakRef<Delegate> d) { delegate_ = std::move(d); }
  const platform::WeakRef<Delegate>& delegate() const { return delegate_; }

 protected:
  // Sends `option`: `ask(service, option)` gives the service's answer (absent:
  // refused); later `tell(searcher, delegate, answer)` runs on the run loop
  // with the searcher as its most derived type and the delegate of that
  // moment. Answers whether the request was sent.
  template <class Self, class Option, class Ask, class Tell>
  bool send(Self* self, const Option& option, Ask ask, Tell tell) {
    if (!MapService::isComplete(option)) return false;
    auto service = MapService::current();
    if (!service) return false;
    auto answer = ask(*service, option);
    if (!answer) return false;
    platform::postToMain(platform::weakThis(self), [answer = std::move(*answer), tell = std::move(tell)](Self& me) {
      if (auto delegate = me.delegate().lock()) tell(me, *delegate, answer);
    });
    return true;
  }

 private:
  platform::WeakRef<Delegate> delegate_;
};

}  // namespace platform::map
