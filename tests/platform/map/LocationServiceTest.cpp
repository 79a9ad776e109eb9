/*
 * Tests LocationService against a FakeLocation that is installed as the location source before
 * each test and removed after it. Watcher records each delegate callback, and the tests check the
 * counts only after advancing time. A position, failure or stop reaches the delegate on a later
 * advance, never inside the call that caused it. It goes to whichever delegate is set at delivery,
 * and is dropped if there is none.
 */
#include <gtest/gtest.h>

#include "AppTest.h"
#include "platform/location/FakeLocation.h"
#include "platform/map/LocationService.h"

using namespace platform::map;
using platform::location::FakeLocation;
using platform::location::LocationSource;

namespace {

// The delegate is held in a shared_ptr, and its counts and saved updates are read directly by the
// assertions.
class Watcher : public platform::ui::Object, public LocationServiceDelegate {
 public:
  void didUpdateUserLocation(LocationService&, const UserLocation& location) override { updates.push_back(location); }
  void didStopLocatingUser(LocationService&) override { ++stops; }
  void didFailToLocateUserWithError(LocationService&, const platform::location::LocationError&) override { ++failures; }
  std::vector<UserLocation> updates;
  int stops = 0;
  int failures = 0;
};

class LocationServiceTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    fake_ = std::make_shared<FakeLocation>();
    // The service is created after this, so it reads positions from the fake that moveTo drives.
    LocationSource::install(fake_);
  }
  void TearDown() override {
    // Removing the fake keeps it from reaching the next test.
    LocationSource::install(nullptr);
    AppTest::TearDown();
  }
  std::shared_ptr<FakeLocation> fake_;
};

TEST_F(LocationServiceTest, PositionsFailuresAndTheStopComeLaterToTheDelegateOfThatTime) {
  fake_->moveTo(platform::location::Coordinate2D{40.6430, -74.0740});
  auto service = std::make_shared<LocationService>();
  auto watcher = std::make_shared<Watcher>();
  service->setDelegate(watcher);
  service->startUserLocationService();
  EXPECT_TRUE(watcher->updates.empty()) << "never inside the call";
  advance(platform::Seconds(0));
  ASSERT_EQ(watcher->updates.size(), 1u);
  EXPECT_EQ(watcher->updates[0].coordinate, (Coordinate2D{40.6430, -74.0740}));
  EXPECT_TRUE(watcher->updates[0].updating);

  fake_->moveTo(platform::location::Coordinate2D{40.6440, -74.0740});
  advance(platform::Seconds(0));
  EXPECT_EQ(watcher->updates.size(), 2u);

  // Moving to no position produces a failure callback instead of an update.
  fake_->moveTo(std::nullopt);
  advance(platform::Seconds(0));
  EXPECT_EQ(watcher->failures, 1) << "a position that is unknown is a failure";

  service->setDelegate(nullptr);
  fake_->moveTo(platform::location::Coordinate2D{40.6450, -74.0740});
  advance(platform::Seconds(0));
  EXPECT_EQ(watcher->updates.size(), 2u) << "no delegate: lost";

  // isRunning turns false at once, but the stop callback waits for the next advance. A second stop
  // on a stopped service produces no callback at all.
  service->setDelegate(watcher);
  service->stopUserLocationService();
  EXPECT_FALSE(service->isRunning());
  EXPECT_EQ(watcher->stops, 0);
  advance(platform::Seconds(0));
  EXPECT_EQ(watcher->stops, 1);
  fake_->moveTo(platform::location::Coordinate2D{40.6460, -74.0740});
  advance(platform::Seconds(0));
  EXPECT_EQ(watcher->updates.size(), 2u) << "stopped";
  service->stopUserLocationService();
  advance(platform::Seconds(0));
  EXPECT_EQ(watcher->stops, 1) << "stopping a stopped service tells nobody";
}

TEST_F(LocationServiceTest, AServiceThatIsGoneLocatesNobody) {
  fake_->moveTo(platform::location::Coordinate2D{40.6430, -74.0740});
  auto watcher = std::make_shared<Watcher>();
  auto service = std::make_shared<LocationService>();
  service->setDelegate(watcher);
  service->startUserLocationService();
  // Dropping the last pointer to a started service means neither the first delivery nor a later
  // move reaches the watcher.
  service.reset();
  advance(platform::Seconds(0));
  fake_->moveTo(platform::location::Coordinate2D{40.6440, -74.0740});
  advance(platform::Seconds(0));
  EXPECT_TRUE(watcher->updates.empty());
  EXPECT_EQ(watcher->failures, 0);
}

}  // namespace
