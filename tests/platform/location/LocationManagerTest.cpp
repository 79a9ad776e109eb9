/*
 * Tests LocationManager and Geocoder against two sources installed through
 * LocationSource::install. FakeLocation is moved by hand; ConfiguredLocation reads a position, a
 * city or a replayed track from Config. Updates, failures and geocoding answers arrive only when
 * the fixture's advance() runs the main run loop, never inside the starting call. Recorder keeps
 * every update and failure its delegate role receives. Each test installs its source before
 * starting a manager and installs nullptr at the end, so the next test starts without a source.
 */
#include <gtest/gtest.h>

#include "AppTest.h"
#include "platform/core/Config.h"
#include "platform/location/FakeLocation.h"
#include "platform/location/LocationManager.h"

using namespace platform;
using namespace platform::location;

namespace {

class Recorder : public LocationManagerDelegate, public std::enable_shared_from_this<Recorder> {
 public:
  void locationManager_didUpdateLocations(LocationManager&, const std::vector<Location>& locations) override {
    // Only the last location of each delivered batch is kept, so updates grows by one per
    // delivery.
    updates.push_back(locations.back());
  }
  void locationManager_didFailWithError(LocationManager&, const LocationError& error) override {
    failures.push_back(error);
  }
  std::vector<Location> updates;
  std::vector<LocationError> failures;
};

class LocationTest : public testsupport::AppTest {
 protected:
  // Each test here starts with a fresh FakeLocation installed as the source and a manager whose
  // delegate is recorder_.
  void SetUp() override {
    AppTest::SetUp();
    fake_ = std::make_shared<FakeLocation>();
    LocationSource::install(fake_);
    manager_ = std::make_shared<LocationManager>();
    manager_->setDelegate(recorder_.get());
  }
  void TearDown() override {
    LocationSource::install(nullptr);
    AppTest::TearDown();
  }
  std::shared_ptr<FakeLocation> fake_;
  std::shared_ptr<LocationManager> manager_;
  std::shared_ptr<Recorder> recorder_ = std::make_shared<Recorder>();
};

TEST_F(LocationTest, UpdatesComeThroughTheRunLoopAndFollowTheDistanceFilter) {
  fake_->moveTo(Coordinate2D{40.58, -74.15});
  // With a 10 metre filter, moves shorter than that deliver nothing. One degree of latitude is
  // about 111 km, so 0.00003 degrees is about 3 m and 0.0002 degrees about 22 m.
  manager_->distanceFilter = 10;
  manager_->startUpdatingLocation();
  EXPECT_TRUE(recorder_->updates.empty()) << "never inside the call";
  advance(Seconds(0));
  ASSERT_EQ(recorder_->updates.size(), 1u);
  EXPECT_DOUBLE_EQ(recorder_->updates[0].coordinate.latitude, 40.58);

  fake_->moveTo(Coordinate2D{40.58003, -74.15});  // about 3 m: filtered
  advance(Seconds(0));
  EXPECT_EQ(recorder_->updates.size(), 1u);
  fake_->moveTo(Coordinate2D{40.5802, -74.15});  // about 22 m
  advance(Seconds(0));
  EXPECT_EQ(recorder_->updates.size(), 2u);

  // After stopping, even a move of about 2.2 km (0.0198 degrees) delivers nothing.
  manager_->stopUpdatingLocation();
  fake_->moveTo(Coordinate2D{40.60, -74.15});
  advance(Seconds(0));
  EXPECT_EQ(recorder_->updates.size(), 2u);
}

TEST_F(LocationTest, AnUnknownPositionIsAFailureAndAGoneDelegateHearsNothing) {
  // The fake has no position yet, so the first pass reports kCLErrorLocationUnknown and no update.
  manager_->startUpdatingLocation();
  advance(Seconds(0));
  EXPECT_TRUE(recorder_->updates.empty());
  ASSERT_EQ(recorder_->failures.size(), 1u);
  EXPECT_EQ(recorder_->failures[0].code, LocationManager::kCLErrorLocationUnknown);

  manager_->stopUpdatingLocation();
  // recorder_ is destroyed while still the manager's delegate; the next pass must deliver to
  // nobody without failing.
  recorder_.reset();
  fake_->moveTo(Coordinate2D{40.58, -74.15});
  manager_->startUpdatingLocation();
  advance(Seconds(0));  // the delegate is gone: nothing to call, nothing breaks
}

TEST_F(LocationTest, GeocodingAnswersLaterWithPlacemarksOrAnError) {
  fake_->setPlacemarks({Placemark{{{"City", "Staten Island"}}}});
  std::vector<std::string> answers;
  // The handler runs on a later run loop pass. On success error is empty and placemarks are set;
  // on failure it is the reverse.
  Geocoder().reverseGeocodeLocation_completionHandler(
      Location{{40.58, -74.15}}, [&](const auto& placemarks, const auto& error) {
        EXPECT_FALSE(error);
        answers.push_back(placemarks->at(0).addressDictionary.at("City"));
      });
  EXPECT_TRUE(answers.empty());
  advance(Seconds(0));
  EXPECT_EQ(answers, std::vector<std::string>({"Staten Island"}));

  // After setGeocodeError, the next request answers with that error's description and no
  // placemarks, and the fake has counted both requests.
  fake_->setGeocodeError(LocationError{2, "offline"});
  Geocoder().reverseGeocodeLocation_completionHandler(Location{}, [&](const auto& placemarks, const auto& error) {
    EXPECT_FALSE(placemarks);
    answers.push_back(error->localizedDescription);
  });
  advance(Seconds(0));
  EXPECT_EQ(answers.back(), "offline");
  EXPECT_EQ(fake_->geocodeRequests(), 2);
}

class ConfiguredLocationTest : public testsupport::AppTest {};

TEST_F(ConfiguredLocationTest, TheConfiguredPositionAndCityAnswer) {
  // With nothing configured there is no current location, and placemarksFor returns nothing and
  // sets error.
  ConfiguredLocation source;
  auto& config = Config::instance();
  EXPECT_FALSE(source.currentLocation());
  std::optional<LocationError> error;
  EXPECT_TRUE(source.placemarksFor(Location{}, error).empty());
  EXPECT_TRUE(error) << "no position configured: no geocoding service";

  // The position is written as "latitude,longitude", and the configured city is answered for a
  // location near it.
  config.set(ConfiguredLocation::kPositionKey, "40.5795,-74.1502");
  config.set(ConfiguredLocation::kCityKey, "Staten Island");
  auto here = source.currentLocation();
  ASSERT_TRUE(here);
  // error is cleared so the far-away lookup can show that it returns nothing without setting an
  // error.
  error.reset();
  auto near = source.placemarksFor(*here, error);
  ASSERT_EQ(near.size(), 1u);
  EXPECT_EQ(near[0].addressDictionary["City"], "Staten Island");
  EXPECT_TRUE(source.placemarksFor(Location{{48.85, 2.35}}, error).empty()) << "far away: no placemark";
  EXPECT_FALSE(error);
}

TEST_F(ConfiguredLocationTest, OnlyTwoNumbersInRangeMakeACoordinate) {
  // Two comma-separated numbers are accepted, spaces around them included, with latitude within
  // ±90 and longitude within ±180. A value out of range, a single number, non-numbers, empty text
  // and NaN are all refused.
  const std::pair<std::string, bool> cases[] = {
      {"40.58,-74.15", true},
      {" 40.58 , -74.15 ", true},
      {"91,0", false},
      {"0,181", false},
      {"40.58", false},
      {"a,b", false},
      {"", false},
      {"nan,1", false},
  };
  for (const auto& [text, ok] : cases) EXPECT_EQ(ConfiguredLocation::parseCoordinate(text).has_value(), ok) << text;
}

// A setting that does not read gets one warning naming it and its value,
// however often the position is asked for; there is then no location.
TEST_F(ConfiguredLocationTest, ASettingThatDoesNotReadIsWarnedOfOnceAndGivesNoLocation) {
  struct Case {
    const char* key;
    const char* value;
  } cases[] = {
      {ConfiguredLocation::kPositionKey, "abc"},       {ConfiguredLocation::kPositionKey, "91,200"},
      {ConfiguredLocation::kPositionKey, "40.56"},     {ConfiguredLocation::kTrackKey, "abc"},
      {ConfiguredLocation::kTrackKey, "91,200;40.56"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    // clearOverrides drops the previous case's setting, and clearing the console leaves only this
    // case's warnings to count.
    Config::instance().clearOverrides();
    Config::instance().set(c.key, c.value);
    console_->clear();
    ConfiguredLocation source;
    EXPECT_FALSE(source.currentLocation());
    // Asking a second time must not add a second warning.
    EXPECT_FALSE(source.currentLocation());
    const auto lines = console_->lines();
    ASSERT_EQ(lines.size(), 1u);
    // The warning holds the key followed by " does not read as " and the value in double quotes.
    EXPECT_NE(lines[0].find(std::string(c.key) + " does not read as "), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(std::string("\"") + c.value + "\""), std::string::npos) << lines[0];
  }
}

TEST_F(ConfiguredLocationTest, AReplayedTrackMovesTheDeviceOnTheRunLoopsClock) {
  auto& config = Config::instance();
  // Both a position and a track are set; the first update at 40.60 shows the track's first point
  // is used.
  config.set(ConfiguredLocation::kPositionKey, "10,10");  // the track wins
  // The entry that is not a point is skipped, so the track plays 40.60, 40.61 and 40.62.
  config.set(ConfiguredLocation::kTrackKey, "40.60,-74.10; not a point ;40.61,-74.10;40.62,-74.10");
  config.set(ConfiguredLocation::kTrackIntervalKey, "30");
  auto source = std::make_shared<ConfiguredLocation>();
  LocationSource::install(source);
  auto recorder = std::make_shared<Recorder>();
  auto manager = std::make_shared<LocationManager>();
  manager->setDelegate(recorder.get());
  manager->startUpdatingLocation();
  advance(Seconds(0));
  ASSERT_EQ(recorder->updates.size(), 1u);
  EXPECT_DOUBLE_EQ(recorder->updates[0].coordinate.latitude, 40.60);
  // With a 30 second interval, 29 seconds bring no update and one more second brings the second
  // point.
  advance(Seconds(29));
  EXPECT_EQ(recorder->updates.size(), 1u);
  advance(Seconds(1));
  ASSERT_EQ(recorder->updates.size(), 2u);
  EXPECT_DOUBLE_EQ(recorder->updates[1].coordinate.latitude, 40.61);
  // 300 more seconds bring only one update, the last point, where the source then stays.
  advance(Seconds(300));
  ASSERT_EQ(recorder->updates.size(), 3u) << "the device stays at the last point";
  EXPECT_DOUBLE_EQ(recorder->updates[2].coordinate.latitude, 40.62);
  EXPECT_DOUBLE_EQ(source->currentLocation()->coordinate.latitude, 40.62);
  LocationSource::install(nullptr);
}

TEST_F(ConfiguredLocationTest, WithoutAConfiguredPositionEveryManagerHearsAFailure) {
  // This fixture installs no source by itself, so the test installs one and removes it at the end.
  LocationSource::install(std::make_shared<ConfiguredLocation>());
  auto recorder = std::make_shared<Recorder>();
  auto manager = std::make_shared<LocationManager>();
  manager->setDelegate(recorder.get());
  manager->startUpdatingLocation();
  advance(Seconds(0));
  EXPECT_TRUE(recorder->updates.empty());
  EXPECT_EQ(recorder->failures.size(), 1u);
  LocationSource::install(nullptr);
}

}  // namespace
