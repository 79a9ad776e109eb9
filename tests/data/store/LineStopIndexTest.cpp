// Where each line direction's rows lie, held to the stop table itself: the
// runs kept for (line, direction) must cover exactly the rows the database
// finds for line = ? AND sxx = ?, in table order, and an index that cannot
// know them says so.
#include "data/store/LineStopIndex.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/sql/Connection.h"
#include "platform/sql/Statement.h"

using data::LineStopIndex;

namespace {

std::vector<int64_t> expand(const std::vector<LineStopIndex::Run>& runs) {
  std::vector<int64_t> out;
  for (const auto& r : runs)
    for (int64_t i = 0; i < r.count; ++i) out.push_back(r.first + i);
  return out;
}

}  // namespace

TEST(LineStopIndexTest, TheRowsOfALineDirectionAreTheRowsTheTableHoldsForIt) {
  auto db = platform::sql::Connection::openInMemory();
  db->exec("CREATE TABLE stops(line INTEGER, sxx INTEGER)");
  // Lines listed together (long runs), lines whose rows interleave, other
  // directions than 0 and 1, and rows deleted again (gaps in the row numbers).
  std::mt19937 rng(5);
  auto insert = db->prepare("INSERT INTO stops VALUES (?, ?)");
  const auto add = [&](int64_t line, int64_t sxx) {
    insert.reset();
    insert.bind(1, line).bind(2, sxx);
    insert.step();
  };
  for (int64_t line = 1; line <= 40; ++line)
    for (int64_t sxx : {0, 1})
      for (int i = 0; i < 25; ++i) add(line, sxx);
  for (int r = 0; r < 3000; ++r)
    add(std::uniform_int_distribution<int64_t>(100, 110)(rng), std::uniform_int_distribution<int64_t>(-1, 2)(rng));
  for (int64_t line = 1; line <= 40; ++line) add(line, 0);  // a line named again at the end
  db->exec("DELETE FROM stops WHERE rowid % 97 = 0 OR rowid BETWEEN 300 AND 320");

  LineStopIndex::Builder builder;
  auto all = db->prepare("SELECT rowid, line, sxx FROM stops");
  while (all.step()) builder.add(all.int64(1), all.int64(2), all.int64(0));
  const auto index = builder.finish();

  auto rowsInTable = [&](int64_t line, int64_t sxx) {
    std::vector<int64_t> out;
    auto st = db->prepare("SELECT rowid FROM stops WHERE line = ? AND sxx = ? ORDER BY rowid");
    st.bind(1, line).bind(2, sxx);
    while (st.step()) out.push_back(st.int64(0));
    return out;
  };
  for (int64_t line : {0, 1, 7, 12, 40, 41, 100, 105, 110, 111}) {
    for (int64_t sxx : {-1, 0, 1, 2, 3}) {
      SCOPED_TRACE("line " + std::to_string(line) + " sxx " + std::to_string(sxx));
      const auto runs = index->rowsOf(line, sxx);
      ASSERT_TRUE(runs) << line << "/" << sxx;
      EXPECT_EQ(expand(*runs), rowsInTable(line, sxx)) << line << "/" << sxx;
    }
  }
  // A line direction listed together is one run for each stretch of rows
  // without a gap: line 13 direction 1 (rows 626 to 650) has none, line 12
  // direction 1 (rows 576 to 600) lost row 582.
  EXPECT_EQ(index->rowsOf(13, 1)->size(), 1u);
  EXPECT_EQ(index->rowsOf(12, 1)->size(), 2u);
}

TEST(LineStopIndexTest, AnIndexThatCannotPlaceARowSendsTheLookupToTheDatabase) {
  LineStopIndex::Builder b;
  b.add(1, 0, 1);
  b.addUnknown();
  b.add(1, 0, 3);
  EXPECT_FALSE(b.finish()->rowsOf(1, 0));
  // A builder starts anew once finished.
  b.add(1, 0, 1);
  EXPECT_EQ(expand(*b.finish()->rowsOf(1, 0)), std::vector<int64_t>{1});
}
