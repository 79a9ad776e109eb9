#include <gtest/gtest.h>

#include "AppTest.h"
#include "platform/map/TransitRouteSearch.h"

using namespace platform::map;

namespace {

class Listener : public platform::ui::Object, public TransitRouteSearchDelegate {
 public:
  void onGetTransitRouteResult(TransitRouteSearch&, const TransitRouteResult& result, int error) override {
    answers.push_back({result, error});
  }
  std::vector<TransitRouteSearch::Answer> answers;
};

class TransitRouteSearchTest : public testsupport::AppTest {
 protected:
  void TearDown() override {
    TransitRouteSearch::setService({});
    AppTest::TearDown();
  }
  static TransitRouteLine route(const std::string& line) {
    TransitRouteLine r;
    TransitStep bus;
    bus.stepType = static_cast<int>(TransitStepType::Bus);
    bus.vehicleInfo = VehicleInfo{line};
    bus.instruction = "乘坐" + line;
    r.steps = std::vector<TransitStep>{bus};
    return r;
  }
};

TEST_F(TransitRouteSearchTest, AnswersComeLaterToTheDelegateOfThatTime) {
  std::vector<TransitRoutePlanOption> asked;
  TransitRouteSearch::setService([&](const TransitRoutePlanOption& option) -> std::optional<TransitRouteSearch::Answer> {
    asked.push_back(option);
    TransitRouteResult result;
    result.routes = std::vector<TransitRouteLine>{route(option.transitPolicy == 5 ? "5路" : "12路")};
    return TransitRouteSearch::Answer{result, 0};
  });
  auto searcher = std::make_shared<TransitRouteSearch>();
  auto first = std::make_shared<Listener>();
  auto second = std::make_shared<Listener>();
  searcher->setDelegate(first);

  TransitRoutePlanOption option;
  option.city = "Staten Island";
  option.from.name = "A";
  option.to.name = "B";
  ASSERT_TRUE(searcher->transitSearch(option));
  EXPECT_TRUE(first->answers.empty()) << "never inside the call";
  searcher->setDelegate(second);
  advance(platform::Seconds(0));
  EXPECT_TRUE(first->answers.empty());
  ASSERT_EQ(second->answers.size(), 1u);
  EXPECT_EQ(second->answers[0].error, 0);
  EXPECT_EQ(second->answers[0].result.routes->at(0).steps->at(0).vehicleInfo->title, "12路");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].city, "Staten Island");
  EXPECT_EQ(asked[0].from.name, "A");

  // Without a delegate the answer is lost, and not repeated later.
  option.transitPolicy = 5;
  ASSERT_TRUE(searcher->transitSearch(option));
  searcher->setDelegate(nullptr);
  advance(platform::Seconds(0));
  searcher->setDelegate(second);
  advance(platform::Seconds(1));
  EXPECT_EQ(second->answers.size(), 1u);
}

TEST_F(TransitRouteSearchTest, NothingIsSentWithoutAServiceOrWhenItRefuses) {
  auto searcher = std::make_shared<TransitRouteSearch>();
  auto listener = std::make_shared<Listener>();
  searcher->setDelegate(listener);
  EXPECT_FALSE(searcher->transitSearch({}));
  TransitRouteSearch::setService([](const TransitRoutePlanOption&) { return std::optional<TransitRouteSearch::Answer>(); });
  EXPECT_FALSE(searcher->transitSearch({}));
  advance(platform::Seconds(1));
  EXPECT_TRUE(listener->answers.empty());
}

TEST_F(TransitRouteSearchTest, ASearcherGoneBeforeTheAnswerGetsNothing) {
  TransitRouteSearch::setService([](const TransitRoutePlanOption&) {
    return std::optional<TransitRouteSearch::Answer>(TransitRouteSearch::Answer{{}, 2});
  });
  auto listener = std::make_shared<Listener>();
  auto searcher = std::make_shared<TransitRouteSearch>();
  searcher->setDelegate(listener);
  ASSERT_TRUE(searcher->transitSearch({}));
  searcher.reset();
  advance(platform::Seconds(1));
  EXPECT_TRUE(listener->answers.empty());
}

}  // namespace
