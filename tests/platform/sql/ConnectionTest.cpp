#include "platform/sql/Connection.h"

#include <sqlite3.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "AppTest.h"
#include "platform/sql/Statement.h"
#include "platform/sql/Transaction.h"

namespace {
using platform::sql::Connection;

class ConnectionTest : public testsupport::AppTest {
 protected:
  std::filesystem::path file(const char* name = "t.sqlite3") { return home_ / name; }
};

TEST_F(ConnectionTest, OpenCreatesTheFileAndRunsSeveralStatements) {
  auto db = Connection::open(file());
  EXPECT_TRUE(std::filesystem::exists(file()));
  db->exec("CREATE TABLE a(x INTEGER); INSERT INTO a VALUES (1); INSERT INTO a VALUES (2);");
  auto st = db->prepare("SELECT count(*) FROM a");
  ASSERT_TRUE(st.step());
  EXPECT_EQ(st.int64(0), 2);
  EXPECT_FALSE(db->isReadOnly());
  EXPECT_EQ(db->path(), file());
}

TEST_F(ConnectionTest, SameFileGivesTheSameConnectionWhileItLives) {
  auto a = Connection::open(file());
  auto b = Connection::open(home_ / "." / "t.sqlite3");
  EXPECT_EQ(a.get(), b.get());
  auto c = Connection::open(file("other.sqlite3"));
  EXPECT_NE(a.get(), c.get());
}

TEST_F(ConnectionTest, DataOutlivesTheConnection) {
  {
    auto db = Connection::open(file());
    db->exec("CREATE TABLE a(x TEXT)");
    db->prepare("INSERT INTO a VALUES ('kept')").step();
  }
  auto db = Connection::open(file());
  auto st = db->prepare("SELECT x FROM a");
  ASSERT_TRUE(st.step());
  EXPECT_EQ(st.text(0), "kept");
}

TEST_F(ConnectionTest, AFileThatIsNotADatabaseFailsAtOpen) {
  {
    std::ofstream out(file(), std::ios::binary);
    out << "this is not a database, just some text that is long enough to be a header........";
  }
  try {
    auto db = Connection::open(file());
    FAIL() << "opened a text file";
  } catch (const std::exception& e) {
    EXPECT_EQ(platform::sql::errorCode(e), SQLITE_NOTADB);
  }
  // The file is left as it was.
  std::ifstream in(file());
  std::string first;
  in >> first;
  EXPECT_EQ(first, "this");
}

TEST_F(ConnectionTest, AMissingFolderFailsAtOpen) {
  EXPECT_ANY_THROW(Connection::open(home_ / "no" / "such" / "dir" / "t.sqlite3"));
  EXPECT_FALSE(std::filesystem::exists(home_ / "no"));
}

TEST_F(ConnectionTest, InMemoryConnectionsAreSeparate) {
  auto a = Connection::openInMemory();
  auto b = Connection::openInMemory();
  a->exec("CREATE TABLE t(x)");
  EXPECT_ANY_THROW(b->exec("INSERT INTO t VALUES (1)"));
  EXPECT_TRUE(a->path().empty());
}

TEST_F(ConnectionTest, ChangesAndLastRowid) {
  auto db = Connection::open(file());
  db->exec(
      "CREATE TABLE t(id INTEGER PRIMARY KEY, x TEXT); INSERT INTO t(x) VALUES ('a'); INSERT INTO t(x) VALUES ('b')");
  EXPECT_EQ(db->lastInsertRowid(), 2);
  db->prepare("DELETE FROM t").step();
  EXPECT_EQ(db->changes(), 2);
}

TEST_F(ConnectionTest, AnotherThreadWaitsForTheHeldLock) {
  auto db = Connection::open(file());
  db->exec("CREATE TABLE t(x INTEGER)");
  std::atomic<bool> started{false};
  std::thread other;
  {
    platform::sql::Transaction tx(*db);
    db->prepare("INSERT INTO t VALUES (1)").step();
    other = std::thread([&] {
      started = true;
      // Must not run inside the transaction above, which is rolled back.
      db->prepare("INSERT INTO t VALUES (2)").step();
    });
    while (!started) std::this_thread::yield();
    // Give the other thread a moment to reach the lock; the outcome below
    // holds however long it takes.
    for (int i = 0; i < 1000; ++i) std::this_thread::yield();
  }  // rolled back
  other.join();
  auto st = db->prepare("SELECT x FROM t");
  ASSERT_TRUE(st.step());
  EXPECT_EQ(st.int64(0), 2);
  EXPECT_FALSE(st.step());
}

// A thread that lets go of the connection and asks for it again at once
// (a work thread reading the tables a slice at a time) comes after the
// threads that were already waiting: none of them waits for more than one
// slice, however many slices follow.
TEST_F(ConnectionTest, ThreadsGetTheLockInTheOrderTheyAskedForIt) {
  auto db = Connection::open(file());
  std::vector<std::string> order;  // written only while holding the connection
  std::vector<std::thread> waiting;
  {
    auto lock = db->lock();
    EXPECT_EQ(db->threadsWaiting(), 0);
    for (int i = 0; i < 2; ++i) {
      waiting.emplace_back([&db, &order, i] {
        auto held = db->lock();
        order.push_back("waiting " + std::to_string(i));
      });
      while (db->threadsWaiting() != i + 1) std::this_thread::yield();
    }
    order.push_back("slice 1");
  }
  {
    auto lock = db->lock();  // the next slice, asked for right away
    order.push_back("slice 2");
    EXPECT_EQ(db->threadsWaiting(), 0);
  }
  for (auto& t : waiting) t.join();
  EXPECT_EQ(order, (std::vector<std::string>{"slice 1", "waiting 0", "waiting 1", "slice 2"}));
}

// The lock stays recursive for its holder; another thread's try fails
// while it is held and succeeds once it is free.
TEST_F(ConnectionTest, TheLockIsRecursiveForItsHolderAlone) {
  auto db = Connection::open(file());
  db->exec("CREATE TABLE t(x INTEGER)");
  Connection::Mutex* mutex = nullptr;
  {
    auto outer = db->lock();
    mutex = outer.mutex();
    auto inner = db->lock();
    EXPECT_TRUE(db->heldByThisThread());
    db->prepare("INSERT INTO t VALUES (1)").step();
    EXPECT_TRUE(mutex->try_lock());  // its own lock, once more
    mutex->unlock();
    bool got = true;
    std::thread([&] { got = mutex->try_lock(); }).join();
    EXPECT_FALSE(got);
    EXPECT_TRUE(db->heldByThisThread());
  }
  EXPECT_FALSE(db->heldByThisThread());
  bool got = false;
  std::thread([&] {
    got = mutex->try_lock();
    if (got) {
      EXPECT_TRUE(db->heldByThisThread());
      mutex->unlock();
    }
  }).join();
  EXPECT_TRUE(got);
  EXPECT_EQ(db->threadsWaiting(), 0);
  auto st = db->prepare("SELECT count(*) FROM t");
  ASSERT_TRUE(st.step());
  EXPECT_EQ(st.int64(0), 1);
}

}  // namespace
