/*
 * Checks the busdata fault helpers: every fault name parses back to its fault, and applyFault
 * changes a reply body as each fault requires, or leaves it alone.
 */
#include "Fault.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/Utf8.h"

namespace {

using busdata::Fault;

TEST(FaultTest, NamesRoundTrip) {
  for (Fault f : busdata::allFaults()) {
    SCOPED_TRACE(std::string(busdata::faultName(f)));
    EXPECT_EQ(busdata::parseFault(busdata::faultName(f)), f);
  }
  // Unknown and empty names give no fault, not Fault::None.
  EXPECT_EQ(busdata::parseFault("slow"), std::nullopt);
  EXPECT_EQ(busdata::parseFault(""), std::nullopt);
}

TEST(FaultTest, ChangesTheReplyBytes) {
  const std::string array = R"([{"CityName":"Staten Island"}])";
  const std::string object = R"({"versionNumber":"1"})";
  auto parses = [](const std::string& s) { return nlohmann::json::accept(s); };

  EXPECT_EQ(busdata::applyFault(Fault::EmptyBody, array), "");
  for (const auto& normal : {array, object, std::string("[]")}) {
    SCOPED_TRACE(normal);
    // A truncated body is a strict prefix of the normal one that no longer parses, even for the
    // two-byte "[]".
    const auto truncated = busdata::applyFault(Fault::TruncatedJson, normal);
    EXPECT_LT(truncated.size(), normal.size());
    EXPECT_EQ(normal.rfind(truncated, 0), 0u);
    EXPECT_FALSE(parses(truncated));
    EXPECT_FALSE(parses(busdata::applyFault(Fault::MalformedJson, normal)));
    const auto bad = busdata::applyFault(Fault::InvalidUtf8, normal);
    EXPECT_FALSE(platform::Utf8::isValid(bad));
    EXPECT_FALSE(parses(bad));
  }
  // WrongShape turns a top-level array into an object and an object into an array, both still
  // valid JSON.
  EXPECT_TRUE(nlohmann::json::parse(busdata::applyFault(Fault::WrongShape, array)).is_object());
  EXPECT_TRUE(nlohmann::json::parse(busdata::applyFault(Fault::WrongShape, object)).is_array());
  EXPECT_FALSE(platform::Utf8::isValid(busdata::applyFault(Fault::InvalidUtf8, "05:30-23:45")));
  // These faults leave the body bytes as they are.
  for (Fault f : {Fault::None, Fault::Delay, Fault::NoHomeCity, Fault::BrokenTransfer}) {
    SCOPED_TRACE(std::string(busdata::faultName(f)));
    EXPECT_EQ(busdata::applyFault(f, array), array);
  }
}

}  // namespace
