/*
 * Keeps each updating LocationManager in a process-wide list of weak handles so that sourceMoved
 * can reach them. Every position, failure and geocoding answer is delivered by a task posted to
 * the main run loop. A session number, bumped on each start and stop, lets a posted first report
 * check whether the start it belongs to still holds.
 */
#include "platform/location/LocationManager.h"

#include <algorithm>

#include "platform/core/RunLoop.h"
#include "platform/core/WeakCall.h"

namespace platform::location {
namespace {
// The managers whose updates run (main thread only).
std::vector<std::weak_ptr<LocationManager>>& updating() {
  static std::vector<std::weak_ptr<LocationManager>> list;
  return list;
}
}  // namespace

void LocationManager::startUpdatingLocation() {
  if (updating_) return;
  updating_ = true;
  // A stop or restart before the posted task runs changes session_, so that stale task reports
  // nothing.
  const auto session = ++session_;
  // Cleared so the first report after a start always passes the distance filter.
  lastReported_.reset();
  auto& list = updating();
  // Expired managers are pruned only here; stopped ones stay listed, and the posted tasks skip
  // them through updating_.
  list.erase(std::remove_if(list.begin(), list.end(), [](const auto& w) { return w.expired(); }), list.end());
  list.push_back(weak_from_this());
  // The first position comes later through the run loop, as a real fix does.
  postToMain(weakThis(this), [session](LocationManager& me) {
    if (me.updating_ && me.session_ == session) me.report();
  });
}

void LocationManager::stopUpdatingLocation() {
  updating_ = false;
  ++session_;
}

void LocationManager::report() {
  // Holds the manager alive while its delegate runs.
  auto keep = shared_from_this();
  auto delegate = delegateLife_.lock();
  auto location = LocationSource::current()->currentLocation();
  if (!location) {
    if (delegate && delegatePtr_)
      delegatePtr_->locationManager_didFailWithError(*this, {kCLErrorLocationUnknown, "The location is unknown"});
    return;
  }
  // The move is measured from the last reported position, not the last one seen. With a 100 m
  // filter, a 60 m move is skipped and a second 60 m move (120 m from the last report) is
  // reported.
  if (lastReported_ && distanceFilter > 0 && location->distanceFromLocation(*lastReported_) <= distanceFilter) return;
  lastReported_ = location;
  if (delegate && delegatePtr_) delegatePtr_->locationManager_didUpdateLocations(*this, {*location});
}

void LocationManager::sourceMoved() {
  for (const auto& w : std::vector<std::weak_ptr<LocationManager>>(updating())) {
    postToMain(w, [](LocationManager& me) {
      if (me.updating_) me.report();
    });
  }
}

void Geocoder::reverseGeocodeLocation_completionHandler(const Location& location, Completion completion) {
  std::optional<LocationError> error;
  auto placemarks = LocationSource::current()->placemarksFor(location, error);
  // An error wins over any placemarks, and an empty completion drops the answer.
  RunLoop::main().post([placemarks = std::move(placemarks), error, completion = std::move(completion)] {
    if (!completion) return;
    if (error)
      completion(std::nullopt, error);
    else
      completion(placemarks, std::nullopt);
  });
}

}  // namespace platform::location
