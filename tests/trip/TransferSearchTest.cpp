#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "TransferOracle.h"
#include "TripTest.h"
#include "data/CityManager.h"
#include "platform/sql/Statement.h"
#include "trip/planner/TransferManager.h"

using trip::TransferBean;
using trip::TransferManager;

namespace {

class TransferSearchTest : public TripTest {
 protected:
  // Every plan and step of the manager against the oracle, for each pair.
  void expectSameAsOracle(const std::vector<std::pair<std::string, std::string>>& pairs, const std::string& city) {
    TransferOracle oracle(db());
    expectSameAs(oracle, pairs, city);
  }
  void expectSameAs(TransferOracle& oracle, const std::vector<std::pair<std::string, std::string>>& pairs,
                    const std::string& city) {
    TransferManager manager;
    int plans = 0, changes = 0;
    for (const auto& [start, end] : pairs) {
      SCOPED_TRACE(start + " -> " + end);
      const auto expected = oracle.searchTransfer(start, end);
      const auto got = manager.searchTransfer(start, end);
      ASSERT_EQ(describe(got), describe(expected)) << city << ": " << start << " -> " << end;
      ASSERT_EQ(got, expected) << city << ": " << start << " -> " << end;
      for (size_t i = 0; i < got.size(); ++i) {
        const auto& plan = got[i];
        ++plans;
        if (!plan.passStation.empty()) ++changes;
        // The steps of the first and the last plan (a direct one and one with a change, mostly).
        if (i != 0 && i + 1 != got.size()) continue;
        ASSERT_EQ(manager.getTransferSteps(plan), oracle.getTransferSteps(plan)) << city << ": " << describe({plan});
      }
    }
    RecordProperty(city + "_plans", plans);
    EXPECT_GT(changes, 0) << city << ": the pairs should include plans with a change";
    EXPECT_GT(plans - changes, 0) << city << ": the pairs should include direct plans";
  }

  std::vector<std::string> stopNamesByUse() {
    std::vector<std::string> names;
    auto st = db().prepare("SELECT zdname FROM ZD_XX GROUP BY zdname ORDER BY count(*) DESC, zdname");
    while (st.step()) names.push_back(st.text(0));
    return names;
  }
};

// A made-up city built to stress the order of SQLite's answer: few stop
// names (so every stop is a hub of several lines), loop lines passing a stop
// twice, equal stop orders, missing and varying line names, a line code
// reused with two directions of different lengths, a direction that is
// neither 0 nor 1, and every row shuffled.
nlohmann::json generatedCity(unsigned seed, std::vector<std::string>& names) {
  std::mt19937 rng(seed);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const std::vector<std::string> pool = {"Hub",  "O'Brien", "中山路", "A_1",  "A%1", "Park",
                                         "park", "Mill",    "北站",   "Quay", "Elm", "Bay St"};
  const int nameCount = 5 + pick(7);
  names.assign(pool.begin(), pool.begin() + nameCount);
  nlohmann::json rows = nlohmann::json::array();
  const int lines = 4 + pick(6);
  for (int l = 0; l < lines; ++l) {
    const int64_t code = 100 + l;
    const std::string lineName = l % 3 == 0 ? std::to_string(l + 1) + "路" : std::to_string(l + 1);
    for (int sxx = 0; sxx < 2; ++sxx) {
      if (pick(5) == 0) continue;  // some lines run one way only
      const int length = 3 + pick(8);
      int64_t zd = pick(3);
      for (int s = 0; s < length; ++s) {
        if (pick(6) != 0) zd += 1 + pick(2);  // sometimes the same order twice
        const std::string name = pick(4) == 0 ? "Hub" : names[static_cast<size_t>(pick(nameCount))];
        nlohmann::json row = {{"ZDNAME", name},
                              {"ZD", zd},
                              {"JD", "-44400000"},
                              {"WD", "24300000"},
                              {"XL", std::to_string(code)},
                              {"SXX", std::to_string(pick(40) == 0 ? 2 : sxx)}};
        const int namePick = pick(12);
        if (namePick == 0) {
          // no line name: stored as NULL
        } else if (namePick == 1) {
          row["XLMC"] = lineName + "A";
        } else {
          row["XLMC"] = lineName;
        }
        rows.push_back(row);
      }
    }
  }
  std::vector<nlohmann::json> shuffled(rows.begin(), rows.end());
  std::shuffle(shuffled.begin(), shuffled.end(), rng);
  return nlohmann::json(shuffled);
}

TEST_F(TransferSearchTest, TheOracleRunsThePlanOfTheLiteralStatements) {
  // Bound values leave SQLite's plan for the statements as it is with the
  // names pasted in, so the oracle orders its rows as the rider's phone did.
  loadStatenIsland();
  TransferOracle oracle(db());
  auto plan = [&](std::string sql) {
    std::string out;
    auto st = oracle.db().prepare("EXPLAIN QUERY PLAN " + sql);
    while (st.step()) out += st.text(3) + "\n";
    return out;
  };
  auto pasted = [](std::string sql) {
    for (const char* name : {"'ELTINGVILLE/TRANSIT CENTER'", "'VICTORY BLVD/BAY ST'"})
      sql.replace(sql.find('?'), 1, name);
    return sql;
  };
  for (const char* sql : {TransferOracle::directQuery(), TransferOracle::changeQuery()}) {
    const std::string bound = plan(sql);
    EXPECT_EQ(bound, plan(pasted(sql)));
    EXPECT_NE(bound.find("AUTOMATIC"), std::string::npos) << bound;
  }
}

// The differential cases run in shards, side by side and each short also
// under the sanitizers.
constexpr int kShards = 4;
class TransferSearchShardTest : public TransferSearchTest, public ::testing::WithParamInterface<int> {};

TEST_P(TransferSearchShardTest, StatenIslandPlansMatchTheLiteralSearchPlanForPlan) {
  loadStatenIsland();
  const auto names = stopNamesByUse();
  ASSERT_GT(names.size(), 1000u);
  std::vector<std::pair<std::string, std::string>> pairs;
  // The busiest transfer stops with each other, then pairs picked at random.
  const size_t busiest = 16;
  for (size_t i = 0; i < busiest; ++i)
    for (size_t j = 0; j < busiest; ++j)
      if (i != j) pairs.emplace_back(names[i], names[j]);
  std::mt19937 rng(11);
  for (int i = 0; i < 240; ++i) pairs.emplace_back(names[rng() % names.size()], names[rng() % names.size()]);
  pairs.emplace_back(names[0], "NO SUCH STOP");
  std::vector<std::pair<std::string, std::string>> shard;
  for (size_t i = static_cast<size_t>(GetParam()); i < pairs.size(); i += kShards) shard.push_back(pairs[i]);
  expectSameAsOracle(shard, "staten-island");
}

TEST_P(TransferSearchShardTest, GeneratedCitiesMatchTheLiteralSearchPlanForPlan) {
  for (unsigned seed = 1 + static_cast<unsigned>(GetParam()); seed <= 24; seed += kShards) {
    std::vector<std::string> names;
    loadCity(generatedCity(seed, names));
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& s : names)
      for (const auto& e : names) pairs.emplace_back(s, e);
    expectSameAsOracle(pairs, "generated-" + std::to_string(seed));
    if (HasFatalFailure()) return;
    // The index the store builds from the table when it opens it again.
    data::CityManager::resetInstance();
    expectSameAsOracle(pairs, "generated-" + std::to_string(seed) + "-reopened");
    if (HasFatalFailure()) return;
  }
}

TEST_F(TransferSearchTest, RowsReadAtOpenPlanAsTheSqlSeesThemAndOddOnesAreLeftOut) {
  loadCity(nlohmann::json::array({stop("A", 1, 1, "1", 0), stop("B", 2, 1, "1", 0), stop("C", 3, 1, "1", 0),
                                  stop("B", 1, 2, "2", 0), stop("C", 2, 2, "2", 0), stop("D", 3, 2, "2", 0)}));
  // Rows of the kinds the store writes, read from the table when it opens:
  // a NULL line name, a direction other than 0 and 1, a NULL name.
  db().exec(
      "INSERT INTO ZD_XX (line,lineName,zd,zdname,sxx) VALUES "
      "(3, '3', 1, 'A', 0), (3, '3', 2, 'D', 2), (6, NULL, 1, 'A', 0), (6, NULL, 2, 'D', 0), "
      "(8, '8', 1, NULL, 0), (8, '8', 2, 'D', 0), "
      "(9, '9', 1, 'A', 0), (9, '9', 3, 'D', 0), (10, '10', 1, 'C', 1), (10, '10', 0, 'D', 1)");
  TransferOracle oracle(db());
  // Rows the store never writes (a line or stop order that is no integer, a
  // line name or stop name that is a blob) take part in no plan.
  db().exec(
      "INSERT INTO ZD_XX (line,lineName,zd,zdname,sxx) VALUES "
      "('x', '4', 1, 'A', 0), ('x', '4', 2, 'D', 0), (5, X'35', 1, 'A', 0), (5, X'35', 2, 'D', 0), "
      "(7, '7', 'one', 'A', 0), (7, '7', 2, 'D', 0), (11, '11', 1, X'44', 0), (11, '11', 2, 'C', 0)");
  data::CityManager::resetInstance();
  const std::vector<std::string> names = {"A", "B", "C", "D", "E"};
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const auto& s : names)
    for (const auto& e : names) pairs.emplace_back(s, e);
  expectSameAs(oracle, pairs, "hand-made");
}

INSTANTIATE_TEST_SUITE_P(Shards, TransferSearchShardTest, ::testing::Range(0, kShards));

TEST_F(TransferSearchTest, StationNameSuggestionsMatchTheLikeQuery) {
  std::vector<std::string> names;
  for (unsigned seed : {3u, 7u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    loadCity(generatedCity(seed, names));
    TransferOracle oracle(db());
    TransferManager manager;
    for (const std::string text : {"",  "%",  "_",  "a",  "A",   "PARK", "rk",     "'",     "O'B", "路", "中山",
                                   "1", "A_", "_1", "%1", "a%1", "\\",   "Bay St", "bay s", "ß",   "zzz"}) {
      EXPECT_EQ(manager.searchStationNames(text), oracle.searchStationNames(text)) << "text: " << text;
    }
    // The same from the names the store reads when it opens the table again.
    data::CityManager::resetInstance();
    TransferManager reopened;
    for (const std::string text : {"", "%", "_", "a", "PARK", "'", "中山", "A_", "a%1", "zzz"})
      EXPECT_EQ(reopened.searchStationNames(text), oracle.searchStationNames(text)) << "reopened, text: " << text;
  }
  loadStatenIsland();
  TransferOracle oracle(db());
  TransferManager manager;
  for (const std::string text : {"", "AV", "av/", "hylan blvd", "ST_", "%/%", "ELTINGVILLE", "_S", "_ST", "A%", "A%E",
                                 "_/_", "R%D%_", "A%A%A%A%A%A%A%A%A%A", "S%A%", "_%_%_%_%_%_%_%A", "A%_%_%_%_%_%_%_"})
    EXPECT_EQ(manager.searchStationNames(text), oracle.searchStationNames(text)) << "text: " << text;
  // SQLite refuses a LIKE pattern longer than its limit; the longest it takes still works.
  for (size_t length : {49998u, 49999u}) {
    SCOPED_TRACE("length " + std::to_string(length));
    const std::string text(length, 'A');
    EXPECT_EQ(manager.searchStationNames(text), oracle.searchStationNames(text)) << length;
  }
}

TEST_F(TransferSearchTest, CasesOfTheSearch) {
  // Line 1 both ways through A..E; line 2 "X" 0: P Q C R; line 3 0: C S E2;
  // line 4 1: stops 9, 7, 4 named K on the way from A2; line 5 0: K then E3.
  loadCity(nlohmann::json::array({
      stop("A", 1, 1, "12", 0),  stop("B", 2, 1, "12", 0), stop("E", 3, 1, "12", 0),  stop("E", 3, 1, "12", 1),
      stop("B", 2, 1, "12", 1),  stop("A", 1, 1, "12", 1), stop("B", 1, 2, "5路", 0), stop("F", 2, 2, "5路", 0),
      stop("G", 3, 2, "5路", 0), stop("F", 1, 3, "7", 1),  stop("E", 5, 3, "7", 1),   stop("A2", 12, 4, "9", 1),
      stop("K", 9, 4, "9", 1),   stop("M", 8, 4, "9", 1),  stop("K", 7, 4, "9", 1),   stop("K", 4, 4, "9", 1),
      stop("K", 1, 5, "3", 0),   stop("E3", 2, 5, "3", 0), stop("A2", 1, 6, "6", 0),  stop("K", 7, 6, "6", 0),
      stop("K", 4, 6, "6", 0),   stop("K", 9, 6, "6", 0),
  }));
  TransferManager manager;
  auto lines = [&](const std::string& s, const std::string& e) { return describe(manager.searchTransfer(s, e)); };
  // Both directions of line 1 reach E after A? No: direction 1 runs E B A.
  EXPECT_EQ(lines("A", "E"), "1/12/0\n");
  EXPECT_EQ(lines("E", "A"), "1/12/1\n");
  EXPECT_EQ(lines("G", "A"), "") << "line 2 runs away from A";
  // From A to G: line 1 to B, then line 2; line 1 direction 1 never reaches B after A.
  EXPECT_EQ(lines("A", "G"), "1/12/0 @B#2 -> 2/5路/0#1\n");
  // Line 4 runs 12, 9, 8, 7, 4 (direction 1): the change nearest A2 is at order 9;
  // line 6 (direction 0) meets K at 7, 4 and 9 in table order: 4 is kept.
  EXPECT_EQ(lines("A2", "E3"), "4/9/1 @K#9 -> 5/3/0#1\n6/6/0 @K#4 -> 5/3/0#1\n");
  EXPECT_EQ(lines("A", "NOWHERE"), "");
  EXPECT_EQ(lines("NOWHERE", "A"), "");
  for (const auto& plan : manager.searchTransfer("A", "G")) {
    EXPECT_EQ(plan.startSta, "A");
    EXPECT_EQ(plan.endSta, "G");
    EXPECT_EQ(plan.passStation.at(0).staName, std::nullopt);
  }
}

TEST_F(TransferSearchTest, ADirectLineRemovesEveryChangePlanThatRidesIt) {
  loadCity(nlohmann::json::array({
      stop("S", 1, 1, "1", 0),
      stop("T", 2, 1, "1", 0),
      stop("E", 3, 1, "1", 0),
      stop("T", 1, 2, "2", 1),
      stop("E", 0, 2, "2", 1),
      stop("S", 1, 3, "3", 0),
      stop("T", 2, 3, "3", 0),
  }));
  TransferManager manager;
  // Line 1 is direct; 3 -> 2 at T stays, 1 -> 2 at T and 3 -> 1 at T go.
  EXPECT_EQ(describe(manager.searchTransfer("S", "E")), "1/1/0\n3/3/0 @T#2 -> 2/2/1#1\n");
}

TEST_F(TransferSearchTest, TheIndexFollowsEveryStopTableUpdateAndCityChange) {
  loadCity(nlohmann::json::array({stop("A", 1, 1, "1", 0), stop("B", 2, 1, "1", 0)}));
  TransferManager manager;
  EXPECT_EQ(manager.searchTransfer("A", "B").size(), 1u);
  EXPECT_EQ(manager.searchStationNames("").size(), 2u);
  const auto before = data::CityManager::getInstance()->getDBHelper()->stopIndex();
  ASSERT_TRUE(before);

  // A new version of the table: built with the rows and swapped in by the
  // update, together with the stop names the suggestions read.
  loadCity(nlohmann::json::array({stop("A", 1, 7, "7", 0), stop("C", 2, 7, "7", 0)}));
  const auto indexes = data::CityManager::getInstance()->getDBHelper()->searchIndexes();
  const auto after = indexes.stops;
  ASSERT_TRUE(after);
  EXPECT_NE(after, before);
  EXPECT_EQ(after->nameCount(), indexes.names->size());
  EXPECT_EQ(after->nameId("C"), indexes.names->idOf("C"));
  EXPECT_TRUE(manager.searchTransfer("A", "B").empty());
  EXPECT_EQ(describe(manager.searchTransfer("A", "C")), "7/7/0\n");

  // Choosing another city empties the stop table: nothing is found until
  // the new city's table comes.
  server_.reply("/tolmschedule/PhoneQueryAction!getZDXX.shtml", "not json");
  EXPECT_FALSE(data::CityManager::getInstance()->updateCityServer(true));
  EXPECT_TRUE(manager.searchTransfer("A", "C").empty());
  EXPECT_TRUE(manager.searchStationNames("").empty());
}

}  // namespace
