#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

namespace SQLite {
class Database;
}

namespace platform::sql {

class Statement;

// One open SQLite database: the app's single connection to its file.
// Opened read-write (the file is created when missing) in SQLite's serialized
// threading mode. Any thread may use it: a recursive mutex serialises the
// connection, and `lock()` hands out a guard that a caller holds across a
// whole operation (several statements, a transaction) so that statements of
// other threads never land in the middle of it. A `Statement` holds the same
// lock for as long as it lives, so a query loop is never interleaved either.
// Shared ownership: statements keep their connection alive.
// Failures throw (SQLite::Exception, a std::runtime_error).
class Connection : public std::enable_shared_from_this<Connection> {
 public:
  using Lock = std::unique_lock<std::recursive_mutex>;

  // The connection of the file at `path`. Asking twice for the same file
  // while the first connection lives gives the same connection, so that one
  // file is never written through two unsynchronised handles of this process.
  // Throws when the file cannot be opened or is not a SQLite database.
  static std::shared_ptr<Connection> open(const std::filesystem::path& path);
  // A private database in memory (a fallback when no file can be used).
  static std::shared_ptr<Connection> openInMemory();

  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Holds the connection for the caller's thread until the guard goes.
  Lock lock();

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
  const std::filesystem::path& path() const { return path_; }

 private:
  friend class Statement;
  struct Private {};

 public:
  Connection(Private, const std::filesystem::path& path, bool inMemory);

 private:
  std::filesystem::path path_;
  std::recursive_mutex mutex_;
  std::unique_ptr<SQLite::Database> db_;
};

// The SQLite result code of a failure thrown by this layer; 0 for other errors.
int errorCode(const std::exception& e);
// True when the failure says that the file is not a database or is damaged.
bool isDamagedFile(const std::exception& e);

}  // namespace platform::sql
