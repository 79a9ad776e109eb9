// The stop names kept in memory, held to the stop table itself: the rows of
// each name in table order must be the rows the database finds for
// zdname = name, and a name index that cannot know them says so.
#include "data/store/StopNameIndex.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/sql/Connection.h"
#include "platform/sql/Statement.h"

using data::StopNameIndex;

TEST(StopNameIndexTest, TheRowsOfANameAreTheRowsTheTableHoldsForIt) {
  auto db = platform::sql::Connection::openInMemory();
  db->exec("CREATE TABLE stops(zdname TEXT)");
  // Thousands of names, most of them on several rows scattered through the
  // table (the index grows several times while it is built).
  std::mt19937 rng(11);
  std::vector<std::string> pool;
  for (int i = 0; i < 3000; ++i) pool.push_back("Stop " + std::to_string(i) + (i % 7 ? " AV" : " 站"));
  StopNameIndex::Builder builder;
  auto insert = db->prepare("INSERT INTO stops VALUES (?)");
  for (int r = 0; r < 12000; ++r) {
    const auto& name = pool[std::uniform_int_distribution<size_t>(0, pool.size() - 1)(rng)];
    insert.reset();
    insert.bind(1, name);
    insert.step();
    builder.add(name, db->lastInsertRowid());
  }
  const auto index = builder.finish();
  db->exec("CREATE INDEX stops_zdname ON stops(zdname)");  // rows of a name in rowid order, found fast

  auto rowsInTable = [&](const std::string& name) {
    std::vector<int64_t> out;
    auto st = db->prepare("SELECT rowid FROM stops WHERE zdname = ?");
    st.bind(1, name);
    while (st.step()) out.push_back(st.int64(0));
    return out;
  };
  std::vector<std::string> asked = pool;
  for (const char* other : {"", "Stop", "stop 1 AV", "Stop 1 AV ", "Nowhere"}) asked.emplace_back(other);
  for (const auto& name : asked) {
    SCOPED_TRACE(testing::PrintToString(name));
    const auto rows = index->rowsOf(name);
    ASSERT_TRUE(rows) << name;
    EXPECT_EQ(*rows, rowsInTable(name)) << name;
  }

  // Read back from a table whose rows no longer follow one another from
  // some row on (rows deleted after the first 5,000).
  db->exec("DELETE FROM stops WHERE rowid > 5000 AND rowid % 3 = 0");
  StopNameIndex::Builder again;
  auto all = db->prepare("SELECT rowid, zdname FROM stops");
  while (all.step()) again.add(all.text(1), all.int64(0));
  const auto reread = again.finish();
  for (const auto& name : asked) {
    SCOPED_TRACE(testing::PrintToString(name));
    const auto rows = reread->rowsOf(name);
    ASSERT_TRUE(rows) << name;
    EXPECT_EQ(*rows, rowsInTable(name)) << name;
  }
}

TEST(StopNameIndexTest, AnIndexThatCannotKnowTheRowsSendsTheLookupToTheDatabase) {
  struct Case {
    const char* what;
    std::shared_ptr<const StopNameIndex> index;
  };
  auto withNul = [] {
    StopNameIndex::Builder b;
    b.add("A", 1);
    b.add(std::string("B\0C", 3), 2);
    return b.finish();
  };
  auto unmatchable = [] {
    StopNameIndex::Builder b;
    b.add("A", 1);
    b.addUnmatchable();
    return b.finish();
  };
  const std::vector<Case> cases = {
      {"names without their rows", StopNameIndex::of({"A", "B"})},
      {"a name holding a NUL", withNul()},
      {"a name that is no text", unmatchable()},
  };
  for (const auto& c : cases) EXPECT_FALSE(c.index->rowsOf("A")) << c.what;
}

// The search of the names held to SQLite's LIKE on a table of the same
// names: random names (an empty one among them) and typed texts of letters
// of both cases, wildcards and multi-byte characters, including texts of
// wildcards only and texts whose plain runs the names hold or not; and a
// third city of names of every length up to 80 bytes, most of them ASCII
// (read by the block reading up to its longest name, byte by byte beyond),
// searched with letters after wildcards too.
TEST(StopNameIndexTest, SearchFindsWhatTheLikeQueryFindsInTheSameOrder) {
  auto db = platform::sql::Connection::openInMemory();
  db->exec("CREATE TABLE t(name TEXT)");
  const std::vector<std::string> alphabet = {"a", "A", "b", "B", "z",  "%",
                                             "_", " ", "/", "é", "站", "\xF0\x9F\x9A\x8C"};
  std::mt19937 rng(11);
  auto word = [&](size_t least, size_t most) {
    std::string w;
    const size_t n = std::uniform_int_distribution<size_t>(least, most)(rng);
    for (size_t i = 0; i < n; ++i) w += alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(rng)];
    return w;
  };
  const std::vector<std::string> ascii = {"a", "A", "e", "E", "s", "S", "t", " ", "/"};
  auto asciiWord = [&](size_t length) {
    std::string w;
    for (size_t i = 0; i < length; ++i) w += ascii[std::uniform_int_distribution<size_t>(0, ascii.size() - 1)(rng)];
    return w;
  };
  for (int city = 0; city < 3; ++city) {
    db->exec("DELETE FROM t");
    StopNameIndex::Builder builder;
    auto insert = db->prepare("INSERT INTO t(name) VALUES (?)");
    for (int row = 0; row < 300; ++row) {
      // The second city has no empty name: its shortest name has a character.
      std::string name = city < 2       ? word(city == 0 && row == 5 ? 0 : 1, 6)
                         : row % 5 == 0 ? word(1, 30)
                                        : asciiWord(static_cast<size_t>(row % 81));
      if (row % 4) {
        for (auto& c : name)
          if (c == '%' || c == '_') c = 'x';
      }
      insert.reset();
      insert.bind(1, name);
      insert.step();
      builder.add(name, db->lastInsertRowid());
    }
    const auto index = builder.finish();
    std::vector<std::string> texts = {"",  "%",  "_",  "__",  "%_%",  "_%",  "______",
                                      "a", "A_", "_b", "a%b", "%站%", "z_ _"};
    for (int i = 0; i < 400; ++i) texts.push_back(word(1, 4));
    for (const char* text : {"_S", "_ST", "A%", "A%E", "_s_t", "a%e%s", "%%e", "s_", "/ a", "e%/%T", "a%a", "aa",
                             "s%s%s", "a%a%a%a%a%a%a%a%a%a", "_%_%_%_%a", "a%_%_%_%", "%_%a%_%"})
      texts.emplace_back(text);
    for (int i = 0; city == 2 && i < 200; ++i) texts.push_back(asciiWord(3) + "%" + asciiWord(1) + "_" + asciiWord(2));
    for (const auto& text : texts) {
      std::vector<std::string> want;
      auto st = db->prepare("SELECT DISTINCT name FROM t WHERE name LIKE ?");
      st.bind(1, "%" + text + "%");
      while (st.step()) want.push_back(st.text(0));
      const auto ids = index->search(text);
      ASSERT_TRUE(ids) << "[" << text << "]";
      std::vector<std::string> got;
      for (uint32_t id : *ids) got.emplace_back(index->name(id));
      ASSERT_EQ(got, want) << "city " << city << ", text [" << text << "]";
    }
  }
}
