#include "platform/sql/Connection.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <map>

#include "platform/sql/Statement.h"

namespace platform::sql {
namespace {
// Another process (a developer tool) may hold the file briefly.
constexpr int kBusyTimeoutMs = 5000;

std::mutex& registryMutex() {
  static std::mutex m;
  return m;
}
std::map<std::string, std::weak_ptr<Connection>>& registry() {
  static std::map<std::string, std::weak_ptr<Connection>> r;
  return r;
}
}  // namespace

Connection::Connection(Private, const std::filesystem::path& path, bool inMemory)
    : path_(inMemory ? std::filesystem::path() : path) {
  const int flags = SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_FULLMUTEX;
  db_ = std::make_unique<SQLite::Database>(inMemory ? std::string(":memory:") : path.string(), flags,
                                           kBusyTimeoutMs);
  // sqlite3_open accepts any file; reading the schema is what finds a file
  // that is not a database, so do it now rather than at the first query.
  db_->execAndGet("SELECT count(*) FROM sqlite_master");
}

Connection::~Connection() = default;

std::shared_ptr<Connection> Connection::open(const std::filesystem::path& path) {
  std::error_code ec;
  auto key = std::filesystem::weakly_canonical(std::filesystem::absolute(path), ec);
  const std::string k = ec ? path.string() : key.string();
  std::lock_guard guard(registryMutex());
  auto& slot = registry()[k];
  if (auto live = slot.lock()) return live;
  auto made = std::make_shared<Connection>(Private{}, path, false);
  slot = made;
  return made;
}

std::shared_ptr<Connection> Connection::openInMemory() {
  return std::make_shared<Connection>(Private{}, std::filesystem::path(), true);
}

Connection::Lock Connection::lock() { return Lock(mutex_); }

void Connection::exec(const std::string& sql) {
  Lock guard(mutex_);
  db_->exec(sql);
}

Statement Connection::prepare(const std::string& sql) { return Statement(shared_from_this(), sql); }

int64_t Connection::lastInsertRowid() {
  Lock guard(mutex_);
  return db_->getLastInsertRowid();
}

int Connection::changes() {
  Lock guard(mutex_);
  return db_->getChanges();
}

bool Connection::inTransaction() {
  Lock guard(mutex_);
  return sqlite3_get_autocommit(db_->getHandle()) == 0;
}

bool Connection::isReadOnly() {
  Lock guard(mutex_);
  return sqlite3_db_readonly(db_->getHandle(), "main") == 1;
}

int errorCode(const std::exception& e) {
  if (auto s = dynamic_cast<const SQLite::Exception*>(&e)) return s->getErrorCode();
  return 0;
}

bool isDamagedFile(const std::exception& e) {
  const int code = errorCode(e) & 0xFF;
  return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

}  // namespace platform::sql
