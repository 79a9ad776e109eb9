/*
 * Checks Table and Column<T>. A Table is named by a string. A Column<T> is a typed accessor named
 * by a column name and is not tied to any table. Writing column << value makes an assignment;
 * insert takes a list of these and returns the new row id. selectAll returns every row, and
 * applying a column to a row reads the value converted to T. Optional column types give nullopt
 * for NULL or an unknown name, while plain types give an empty value.
 */
#include "platform/sql/Table.h"

#include "AppTest.h"
#include "platform/sql/Statement.h"

namespace {
using namespace platform::sql;

class TableTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    db = Connection::open(home_ / "table.sqlite3");
    // gid is an INTEGER PRIMARY KEY, so it is the rowid that insert returns when gid is left out.
    db->exec(
        "CREATE TABLE IF NOT EXISTS items( gid INTEGER  PRIMARY KEY, name TEXT, count INTEGER, weight REAL, note TEXT, "
        "data BLOB)");
  }
  void TearDown() override {
    db.reset();
    AppTest::TearDown();
  }
  std::shared_ptr<Connection> db;
  Table items{"items"};
  Column<int64_t> gid{"gid"};
  Column<std::string> name{"name"};
  Column<std::optional<int64_t>> count{"count"};
  Column<double> weight{"weight"};
  Column<std::optional<std::string>> note{"note"};
  Column<std::optional<Blob>> data{"data"};
};

TEST_F(TableTest, InsertSelectInTableOrder) {
  const std::string bytes("\0\1\2", 3);
  // gid is not set, so SQLite assigns it; this first row gets 1 and the next gets 2.
  EXPECT_EQ(items.insert(*db, {name << "first", count << std::optional<int64_t>{3}, weight << 1.5,
                               note << std::optional<std::string>{"n"}, data << std::optional<Blob>{Blob{bytes}}}),
            1);
  // The apostrophe in O'Brien goes into the table and comes back unchanged.
  EXPECT_EQ(items.insert(*db, {name << "O'Brien", count << std::nullopt, weight << 0.0, note << std::nullopt,
                               data << std::nullopt}),
            2);
  auto rows = items.selectAll(*db);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(gid(rows[0]), 1);
  EXPECT_EQ(name(rows[0]), "first");
  EXPECT_EQ(count(rows[0]), 3);
  EXPECT_DOUBLE_EQ(weight(rows[0]), 1.5);
  EXPECT_EQ(note(rows[0]), "n");
  ASSERT_TRUE(data(rows[0]));
  EXPECT_EQ(data(rows[0])->bytes, bytes);

  EXPECT_EQ(gid(rows[1]), 2);
  EXPECT_EQ(name(rows[1]), "O'Brien");
  EXPECT_EQ(count(rows[1]), std::nullopt);
  EXPECT_EQ(note(rows[1]), std::nullopt);
  EXPECT_EQ(data(rows[1]), std::nullopt);
}

TEST_F(TableTest, EmptyBlobIsPresentNotNull) {
  // Only data is set, so every other column of the row is NULL.
  items.insert(*db, {data << std::optional<Blob>{Blob{}}});
  auto rows = items.selectAll(*db);
  ASSERT_EQ(rows.size(), 1u);
  // An empty blob is stored as a zero-length value, not NULL.
  auto st = db->prepare("SELECT data IS NULL FROM items");
  ASSERT_TRUE(st.step());
  EXPECT_EQ(st.int64(0), 0);
  ASSERT_TRUE(data(rows[0]));
  EXPECT_EQ(data(rows[0])->bytes, "");
}

TEST_F(TableTest, NullInPlainColumnsReadsEmpty) {
  db->exec("INSERT INTO items(gid) VALUES (7)");
  auto rows = items.selectAll(*db);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(name(rows[0]), "");
  EXPECT_EQ(weight(rows[0]), 0.0);
  // A plain int64_t accessor over the NULL count reads 0, whereas the optional count member would
  // give nullopt.
  EXPECT_EQ(Column<int64_t>("count")(rows[0]), 0);
}

// The same stored value is read through an integer and a text accessor. An integer 42 reads as
// "42", the text '17' reads as 17, and the non-numeric text 'abc' reads as 0. A blob that is not
// UTF-8 reads with a replacement character.
TEST_F(TableTest, StoredKindsConvertToTheColumnType) {
  struct Case {
    const char* sql;
    int64_t asInt;
    std::string asText;
  } cases[] = {
      {"INSERT INTO items(note) VALUES (42)", 42, "42"},
      {"INSERT INTO items(note) VALUES ('17')", 17, "17"},
      {"INSERT INTO items(note) VALUES (X'C328')", 0, "\xEF\xBF\xBD("},  // a blob that is not UTF-8 text
      {"INSERT INTO items(note) VALUES ('abc')", 0, "abc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    // deleteAll before each case leaves exactly one row to read.
    items.deleteAll(*db);
    db->exec(c.sql);
    auto rows = items.selectAll(*db);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(Column<int64_t>("note")(rows[0]), c.asInt) << c.sql;
    EXPECT_EQ(Column<std::string>("note")(rows[0]), c.asText) << c.sql;
  }
}

TEST_F(TableTest, ColumnNamesMatchWithoutCase) {
  // "NAME" is accepted for the column name, because SQLite matches identifiers without regard to
  // case; reading through "Name" finds it too.
  items.insert(*db, {Column<std::string>("NAME") << "x"});
  auto rows = items.selectAll(*db);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(Column<std::string>("Name")(rows[0]), "x");
  // An unknown name is not an error when reading, unlike insert below, where it throws.
  EXPECT_EQ(Column<std::optional<std::string>>("nosuch")(rows[0]), std::nullopt);
}

TEST_F(TableTest, DeleteAllEmptiesOnlyThatTable) {
  db->exec("CREATE TABLE other(x); INSERT INTO other VALUES (1)");
  items.insert(*db, {name << "a"});
  items.deleteAll(*db);
  EXPECT_TRUE(items.selectAll(*db).empty());
  EXPECT_EQ(Table("other").selectAll(*db).size(), 1u);
}

TEST_F(TableTest, FailuresThrow) {
  EXPECT_ANY_THROW(Table("missing").selectAll(*db));
  EXPECT_ANY_THROW(items.insert(*db, {Column<std::string>("nosuch") << "x"}));
  items.insert(*db, {gid << 1});
  // gid is the primary key, so a second row with gid 1 is refused.
  EXPECT_ANY_THROW(items.insert(*db, {gid << 1}));
}

TEST_F(TableTest, IdentifiersAreQuoted) {
  // The identifier is wrapped in double quotes and each quote inside it is doubled, so a"b becomes
  // "a""b".
  EXPECT_EQ(quoteIdentifier("a\"b"), "\"a\"\"b\"");
  db->exec("CREATE TABLE \"we\"\"ird\"(x TEXT)");
  Table weird("we\"ird");
  weird.insert(*db, {Column<std::string>("x") << "v"});
  EXPECT_EQ(weird.selectAll(*db).size(), 1u);
}

}  // namespace
