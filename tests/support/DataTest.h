#pragma once

#include "AppTest.h"
#include "data/CityManager.h"
#include "data/ConstData.h"

namespace testsupport {

// Fixture of the tests that use the bus-data layer: besides what AppTest
// gives, the app-wide settings at their start values and no city manager
// yet, so that the first getInstance of the case opens the case's own home.
// (Header-only: test programs that use it link the data layer.)
class DataTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    data::ConstData::reset();
    data::CityManager::resetInstance();
  }
  void TearDown() override {
    AppTest::TearDown();
    data::CityManager::resetInstance();
    data::ConstData::reset();
  }
};

}  // namespace testsupport
