/*
 * Checks Statement against a file-backed connection whose table t has one column per storage kind:
 * integer, real, text and blob. bind numbers parameters from 1, while the column readers number
 * from 0. bind returns the statement, so calls can chain up to step(). step() returns true while a
 * row is available. Each test gets a fresh connection in SetUp, and TearDown releases it before
 * the base class tears down.
 */
#include "platform/sql/Statement.h"

#include "AppTest.h"
#include "platform/sql/Connection.h"

namespace {
using platform::sql::BlobRef;
using platform::sql::Connection;
using platform::sql::Statement;

class StatementTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    db = Connection::open(home_ / "s.sqlite3");
    db->exec("CREATE TABLE t(i INTEGER, r REAL, s TEXT, b BLOB)");
  }
  void TearDown() override {
    // The connection is dropped first, so it is already released when AppTest::TearDown runs.
    db.reset();
    AppTest::TearDown();
  }
  std::shared_ptr<Connection> db;
};

TEST_F(StatementTest, BoundValuesReadBack) {
  // The explicit length keeps the embedded zero byte; building the string from a C string would
  // stop at that byte.
  const std::string bytes("a\0b\xff", 4);
  db->prepare("INSERT INTO t VALUES (?, ?, ?, ?)")
      .bind(1, int64_t{-9007199254740993})
      .bind(2, 2.5)
      .bind(3, std::string("南京路"))
      .bind(4, BlobRef{bytes})
      .step();
  auto st = db->prepare("SELECT i, r, s, b FROM t");
  ASSERT_TRUE(st.step());
  EXPECT_EQ(st.int64(0), -9007199254740993);
  EXPECT_DOUBLE_EQ(st.real(1), 2.5);
  EXPECT_EQ(st.text(2), "南京路");
  // blob returns the raw bytes as a std::string, including the zero byte.
  EXPECT_EQ(st.blob(3), bytes);
  EXPECT_EQ(st.type(3), Statement::Type::Blob);
  EXPECT_FALSE(st.step());
}

TEST_F(StatementTest, NullReadsAsTheEmptyValue) {
  // Shows four equivalent ways to store NULL: bindNull, an empty optional<double>, an empty
  // optional<string>, and nullopt.
  db->prepare("INSERT INTO t VALUES (?, ?, ?, ?)")
      .bindNull(1)
      .bind(2, std::optional<double>{})
      .bind(3, std::optional<std::string>{})
      .bind(4, std::nullopt)
      .step();
  auto st = db->prepare("SELECT i, r, s, b FROM t");
  ASSERT_TRUE(st.step());
  for (int c = 0; c < 4; ++c) EXPECT_TRUE(st.isNull(c)) << c;
  // A NULL column reads as 0, 0.0 or "" rather than throwing, so isNull or type is the only way to
  // tell a stored NULL from a stored zero.
  EXPECT_EQ(st.int64(0), 0);
  EXPECT_EQ(st.real(1), 0.0);
  EXPECT_EQ(st.text(2), "");
  EXPECT_EQ(st.blob(3), "");
  EXPECT_EQ(st.type(0), Statement::Type::Null);
}

TEST_F(StatementTest, PresentOptionalBindsItsValue) {
  db->prepare("INSERT INTO t(i, s) VALUES (?, ?)")
      .bind(1, std::optional<int64_t>{7})
      .bind(2, std::optional<std::string>{"x"})
      .step();
  auto st = db->prepare("SELECT i, s FROM t");
  ASSERT_TRUE(st.step());
  EXPECT_EQ(st.int64(0), 7);
  EXPECT_EQ(st.text(1), "x");
}

TEST_F(StatementTest, TextShowsBadUtf8AsReplacementCharacters) {
  const std::string R = "\xEF\xBF\xBD";
  struct Case {
    std::string stored;
    std::string read;
  } cases[] = {
      {"plain", "plain"},
      {"St. John's", "St. John's"},
      {"选择城市", "选择城市"},
      {"\xC3\x28", R + "("},                     // bad continuation
      {"\xC0\xAF", R + R},                       // overlong
      {"\xED\xA0\x80", R + R + R},               // surrogate
      {"\xF4\x90\x80\x80", R + R + R + R},       // past U+10FFFF
      {"ok\xE4\xB8", "ok" + R},                  // truncated sequence
      {"\xF0\x9F\x9A\x8C", "\xF0\x9F\x9A\x8C"},  // a bus, 4 bytes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.stored));
    // Clearing the table first leaves exactly one row, so the single step reads this case's value.
    db->exec("DELETE FROM t");
    db->prepare("INSERT INTO t(s) VALUES (?)").bind(1, c.stored).step();
    auto st = db->prepare("SELECT s FROM t");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.text(0), c.read) << c.stored;
    EXPECT_EQ(st.blob(0), c.stored);  // the bytes themselves stay reachable
  }
}

TEST_F(StatementTest, ABoundTextNeverChangesTheStatement) {
  // The text is bound as a value rather than built into the SQL, so the later SELECT matches it as
  // data and table t still exists.
  const std::string evil = "x'); DROP TABLE t; --";
  db->prepare("INSERT INTO t(s) VALUES (?)").bind(1, evil).step();
  auto st = db->prepare("SELECT s FROM t WHERE s = ?");
  st.bind(1, evil);
  ASSERT_TRUE(st.step());
  EXPECT_EQ(st.text(0), evil);
}

TEST_F(StatementTest, InnerQueryInsideAnOuterLoop) {
  db->exec(
      "CREATE TABLE lines(code INTEGER); CREATE TABLE stops(code INTEGER, name TEXT);"
      "INSERT INTO lines VALUES (1); INSERT INTO lines VALUES (2);"
      "INSERT INTO stops VALUES (1, 'a'); INSERT INTO stops VALUES (2, 'b'); INSERT INTO stops VALUES (2, 'c');");
  std::vector<std::string> seen;
  auto outer = db->prepare("SELECT code FROM lines ORDER BY code");
  while (outer.step()) {
    auto inner = db->prepare("SELECT name FROM stops WHERE code = ? ORDER BY name");
    inner.bind(1, outer.int64(0));
    while (inner.step()) seen.push_back(std::to_string(outer.int64(0)) + inner.text(0));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"1a", "2b", "2c"}));
}

TEST_F(StatementTest, ResetRunsAgainWithTheSameValues) {
  auto ins = db->prepare("INSERT INTO t(i) VALUES (?)");
  ins.bind(1, 4);
  // An INSERT returns no row, so step is false even though it succeeded. reset rewinds but keeps
  // the bound 4, so the second step inserts 4 again and the sum is 8.
  EXPECT_FALSE(ins.step());
  ins.reset();
  EXPECT_FALSE(ins.step());
  auto st = db->prepare("SELECT sum(i) FROM t");
  ASSERT_TRUE(st.step());
  EXPECT_EQ(st.int64(0), 8);
}

TEST_F(StatementTest, ColumnsByPositionAndName) {
  auto st = db->prepare("SELECT * FROM t");
  EXPECT_EQ(st.columnCount(), 4);
  // Column names are numbered from 0, so index 2 is s.
  EXPECT_EQ(st.columnName(2), "s");
}

TEST_F(StatementTest, FailuresThrow) {
  // Bad syntax and a missing table both fail at prepare, before any step.
  EXPECT_ANY_THROW(db->prepare("SELEC nonsense"));
  EXPECT_ANY_THROW(db->prepare("SELECT * FROM missing"));
  auto st = db->prepare("SELECT i FROM t");
  // The statement has only one parameter, so binding index 3 throws.
  EXPECT_ANY_THROW(st.bind(3, 1));
  db->exec("CREATE TABLE u(k TEXT PRIMARY KEY)");
  db->prepare("INSERT INTO u VALUES ('a')").step();
  // A primary key violation is only reported when the statement is stepped.
  EXPECT_ANY_THROW(db->prepare("INSERT INTO u VALUES ('a')").step());
}

TEST_F(StatementTest, MovedStatementKeepsWorking) {
  db->prepare("INSERT INTO t(i) VALUES (5)").step();
  Statement a = db->prepare("SELECT i FROM t");
  Statement b = std::move(a);
  ASSERT_TRUE(b.step());
  EXPECT_EQ(b.int64(0), 5);
  Statement c = db->prepare("SELECT 1");
  // b has already stepped past its only row, so c inherits that position and its step is false.
  // The move carries the cursor state along and replaces the SELECT 1 statement that c held
  // before.
  c = std::move(b);
  EXPECT_FALSE(c.step());
}

}  // namespace
