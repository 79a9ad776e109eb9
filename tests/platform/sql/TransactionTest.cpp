/*
 * Checks Transaction. Constructing one begins a transaction on the connection, commit ends it and
 * keeps the changes, and destroying it without a commit rolls back. SetUp seeds table t with the
 * single row 'old', and rows() reads k in insertion order, so a successful rollback shows up as
 * exactly {"old"}. Failures are expected to leave the connection outside any transaction, so a new
 * Transaction can begin afterwards.
 */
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
    // The single 'old' row is the baseline each test compares against after a rollback.
    db->exec("CREATE TABLE t(k TEXT PRIMARY KEY); INSERT INTO t VALUES ('old')");
  }
  void TearDown() override {
    db.reset();
    AppTest::TearDown();
  }
  std::vector<std::string> rows() {
    std::vector<std::string> out;
    // Ordering by rowid returns the rows in the order they were inserted.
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
    // The transaction has already ended before tx is destroyed, so its destructor has nothing left
    // to roll back.
    EXPECT_FALSE(db->inTransaction());
  }
  EXPECT_EQ(rows(), std::vector<std::string>{"new"});
}

TEST_F(TransactionTest, LeavingWithoutCommitRollsBack) {
  {
    Transaction tx(*db);
    db->exec("DELETE FROM t");
  }
  // Leaving the scope without a commit undoes the DELETE.
  EXPECT_EQ(rows(), std::vector<std::string>{"old"});
}

TEST_F(TransactionTest, AFailureInTheMiddleKeepsTheOldRows) {
  try {
    Transaction tx(*db);
    db->exec("DELETE FROM t");
    db->prepare("INSERT INTO t VALUES ('a')").step();
    // The exception passes through tx's destructor, which rolls back, so the DELETE and the first
    // 'a' are undone.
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

// Whether SQLite has already ended the transaction itself (a full disk) or
// leaves it to us (a refused commit), the old rows stay and the console gets
// no line about a rollback that was not needed.
TEST_F(TransactionTest, AFailureThatEndsTheTransactionPrintsNoRollbackLine) {
  // In the first case the foreign key check is deferred, so inserting pid 42 with no parent
  // succeeds and the failure only comes at commit. In the second case max_page_count = 1 makes the
  // large insert fail while it runs.
  struct Case {
    const char* name;
    const char* setup;
    const char* failing;  // run inside the transaction, then commit
  } cases[] = {
      {"refused commit: still open, rolled back here",
       "PRAGMA foreign_keys = ON; CREATE TABLE IF NOT EXISTS p(id INTEGER PRIMARY KEY);"
       "CREATE TABLE IF NOT EXISTS c(pid INTEGER REFERENCES p(id) DEFERRABLE INITIALLY DEFERRED)",
       "INSERT INTO c VALUES (42)"},
      {"disk full: SQLite rolls back by itself", "PRAGMA max_page_count = 1",
       "INSERT INTO t VALUES (hex(zeroblob(100000)))"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    db->exec(c.setup);
    // Clearing the console after setup means only lines written during the transaction are
    // counted.
    console_->clear();
    bool threw = false;
    try {
      Transaction tx(*db);
      db->exec("DELETE FROM t");
      db->exec(c.failing);
      tx.commit();
    } catch (const std::exception&) {
      threw = true;
    }
    EXPECT_TRUE(threw) << c.name;
    // When the check fails, the message shows the first unexpected console line.
    EXPECT_TRUE(console_->lines().empty()) << c.name << ": " << (console_->lines().empty() ? "" : console_->lines()[0]);
    EXPECT_FALSE(db->inTransaction()) << c.name;
    EXPECT_EQ(rows(), std::vector<std::string>{"old"}) << c.name;
  }
}

TEST_F(TransactionTest, NestedBeginIsRefused) {
  Transaction tx(*db);
  // The first transaction is still open, so constructing a second one on the same connection
  // throws.
  EXPECT_ANY_THROW(Transaction inner(*db));
}

}  // namespace
