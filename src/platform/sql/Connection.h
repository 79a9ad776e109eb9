#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace SQLite {
class Database;
}

namespace platform::sql {

class Statement;

// One open SQLite database: the app's single connection to its file.
// Opened read-write (the file is created when missing) in SQLite's serialized
// threading mode. Any thread may use it: a recursive lock serialises the
// connection, and `lock()` hands out a guard that a caller holds across a
// whole operation (several statements, a transaction) so that statements of
// other threads never land in the middle of it. A `Statement` holds the same
// lock for as long as it lives, so a query loop is never interleaved either.
// Shared ownership: statements keep their connection alive.
// Failures throw (SQLite::Exception, a std::runtime_error).
//
// A damaged file: when a statement fails because the file is damaged
// (SQLite's corruption and not-a-database errors), the damage handler runs
// as soon as that thread lets go of the connection, that is when no
// statement or transaction of it is open any more, so that the handler can
// put a new file in place.
class Connection : public std::enable_shared_from_this<Connection> {
 public:
  // The connection's lock: recursive; its outermost release is where a
  // damaged file is dealt with. Threads get it in the order they asked for
  // it: a work thread that reads the tables a slice at a time, taking the
  // lock again at once for the next slice, never keeps the main thread
  // waiting for more than the one slice being read.
  class Mutex {
   public:
    explicit Mutex(Connection& owner) : owner_(owner) {}
    void lock();
    bool try_lock();
    void unlock();

   private:
    friend class Connection;
    Connection& owner_;
    std::mutex turns_;                // guards the two counters
    std::condition_variable turned_;  // the turn served moved on
    uint64_t nextTurn_ = 0;           // handed to the next thread that asks
    uint64_t serving_ = 0;            // the turn that holds, or is next to hold
    int depth_ = 0;                   // holds of the owning thread; touched only while held
    // The thread that holds it (none while free): written only by the
    // holder, read by any thread, which only compares it with its own id.
    std::atomic<std::thread::id> holder_{};
  };
  using Lock = std::unique_lock<Mutex>;
  using DamageHandler = std::function<void(Connection&)>;

  // The connection of the file at `path`. Asking twice for the same file
  // while the first connection lives gives the same connection, so that one
  // file is never written through two unsynchronised handles of this process.
  // Throws when the file cannot be opened or is not a SQLite database.
  static std::shared_ptr<Connection> open(const std::filesystem::path& path);
  // A private database in memory (a fallback when no file can be used).
  static std::shared_ptr<Connection> openInMemory();
  // A handle of its own that only reads the file at `path` (a damaged file
  // moved aside, read for what it still holds); never written, not shared.
  // Throws when the file cannot be opened or is not a SQLite database.
  static std::shared_ptr<Connection> openReadOnly(const std::filesystem::path& path);

  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Holds the connection for the caller's thread until the guard goes.
  Lock lock();
  // True when the calling thread holds the connection now (a lock, a
  // statement, a transaction): whatever waits for another thread's use of
  // the connection must not wait then.
  bool heldByThisThread() const;
  // How many threads wait for the lock now (for tests and diagnostics).
  int threadsWaiting();

  // Runs SQL text: one statement or several separated by ";". Only for fixed
  // texts (schema, BEGIN/COMMIT): values go through `prepare` and `bind`.
  void exec(const std::string& sql);
  // Compiles one statement; it holds the connection's lock while it lives.
  Statement prepare(const std::string& sql);

  int64_t lastInsertRowid();
  // Rows changed by the last INSERT, UPDATE or DELETE.
  int changes();
  // True while a transaction is open on this connection.
  bool inTransaction();
  // True when SQLite could open the file for reading only.
  bool isReadOnly();
  // "" for an in-memory database.
  std::filesystem::path path();
  // True when the data lives in memory (asked for, or a file that could not
  // be replaced).
  bool isInMemory();

  // SQLite's quick integrity check of the whole file: true when it finds
  // nothing wrong. A damaged file gives false (and the damage handler runs
  // when the caller lets go); other failures throw.
  bool quickCheck();

  // Who deals with a damaged file (runs holding the lock, never throws out).
  void setDamageHandler(DamageHandler handler);
  // Closes the file, moves it and its journal aside (`moveAside`) and opens a
  // new empty database at the same path. Answers where the old file went;
  // nothing when it could not be moved, and then the data lives in memory.
  // Needs the lock and no open statement.
  std::optional<std::filesystem::path> replaceFile();
  // Renames a database file (with any journal beside it, which must not be
  // replayed into a new file) to the first free "<file>.damaged[.N]", never
  // overwriting an earlier copy. Answers the new name, or nothing.
  static std::optional<std::filesystem::path> moveAside(const std::filesystem::path& file);

 private:
  friend class Statement;
  struct Private {};

  // Runs `body`, noting a damaged file when it throws because of one.
  template <class F>
  auto noting(F&& body) -> decltype(body());
  void noteFailure(const std::exception& e);
  // The outermost release after a damaged file was noted.
  void handleDamage();
  // Opens `path_`, or memory; checks that what opened is a database.
  void openDatabase(bool inMemory);

 public:
  Connection(Private, const std::filesystem::path& path, bool inMemory, bool readOnly = false);

 private:
  std::filesystem::path path_;  // the file's, also while in memory after a failed replacement
  Mutex mutex_{*this};
  std::unique_ptr<SQLite::Database> db_;
  bool inMemory_ = false;  // guarded by mutex_
  const bool readOnly_ = false;
  bool damaged_ = false;  // guarded by mutex_
  DamageHandler damageHandler_;
};

// The SQLite result code of a failure thrown by this layer; 0 for other errors.
int errorCode(const std::exception& e);
// True when the failure says that the file is not a database or is damaged.
bool isDamagedFile(const std::exception& e);

}  // namespace platform::sql
