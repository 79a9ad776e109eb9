#include "platform/sql/Transaction.h"

#include "AppTest.h"
#include "platform/sql/Statement.h"

namespace {
using platform::sql::Connection;
using platform::sql::Transaction;

class TransactionTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    db = Connection::open(home_ / "tx.sqlite3");
    db->exec("CREATE TABLE t(k TEXT PRIMARY KEY); INSERT INTO t VALUES ('old')");
  }
  void TearDown() override {
    db.reset();
    AppTest::TearDown();
  }
  std::vector<std::string> rows() {
    std::vector<std::string> out;
    auto st = db->prepare("SELECT k FROM t ORDER BY rowid");
    while (st.step()) out.push_back(st.text(0));
    return out;
  }
  std::shared_ptr<Connection> db;
};

TEST_F(TransactionTest, CommitKeepsTheChanges) {
  EXPECT_FALSE(db->inTransaction());
  {
    Transaction tx(*db);
    EXPECT_TRUE(db->inTransaction());
    db->exec("DELETE FROM t");
    db->prepare("INSERT INTO t VALUES (?)").bind(1, "new").step();
    tx.commit();
    EXPECT_FALSE(db->inTransaction());
  }
  EXPECT_EQ(rows(), std::vector<std::string>{"new"});
}

TEST_F(TransactionTest, LeavingWithoutCommitRollsBack) {
  {
    Transaction tx(*db);
    db->exec("DELETE FROM t");
  }
  EXPECT_EQ(rows(), std::vector<std::string>{"old"});
}

TEST_F(TransactionTest, AFailureInTheMiddleKeepsTheOldRows) {
  try {
    Transaction tx(*db);
    db->exec("DELETE FROM t");
    db->prepare("INSERT INTO t VALUES ('a')").step();
    db->prepare("INSERT INTO t VALUES ('a')").step();  // duplicate key: throws
    tx.commit();
    FAIL();
  } catch (const std::exception&) {
  }
  EXPECT_EQ(rows(), std::vector<std::string>{"old"});
  // The connection is usable afterwards, outside any transaction.
  Transaction again(*db);
  again.commit();
}

TEST_F(TransactionTest, NestedBeginIsRefused) {
  Transaction tx(*db);
  EXPECT_ANY_THROW(Transaction inner(*db));
}

}  // namespace
