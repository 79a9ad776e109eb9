#include "platform/sql/Connection.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <map>
#include <thread>

#include "platform/core/Console.h"
#include "platform/sql/Statement.h"

namespace platform::sql {
namespace fs = std::filesystem;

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

void Connection::Mutex::lock() {
  const auto me = std::this_thread::get_id();
  if (holder_ == me) {  // only the holder itself finds its own id there
    ++depth_;
    return;
  }
  std::unique_lock turns(turns_);
  const uint64_t turn = nextTurn_++;
  turned_.wait(turns, [&] { return serving_ == turn; });
  depth_ = 1;
  holder_ = me;
}

bool Connection::Mutex::try_lock() {
  const auto me = std::this_thread::get_id();
  if (holder_ == me) {
    ++depth_;
    return true;
  }
  std::lock_guard turns(turns_);
  if (serving_ != nextTurn_) return false;  // held, or others wait for it
  ++nextTurn_;
  depth_ = 1;
  holder_ = me;
  return true;
}

void Connection::Mutex::unlock() {
  // The thread's last hold: no statement or transaction of it is open.
  if (depth_ == 1 && owner_.damaged_) owner_.handleDamage();
  if (--depth_ > 0) return;
  {
    std::lock_guard turns(turns_);
    holder_ = std::thread::id();
    ++serving_;
  }
  turned_.notify_all();
}

bool Connection::heldByThisThread() const { return mutex_.holder_ == std::this_thread::get_id(); }

int Connection::threadsWaiting() {
  std::lock_guard turns(mutex_.turns_);
  const bool held = mutex_.holder_.load() != std::thread::id();
  return static_cast<int>(mutex_.nextTurn_ - mutex_.serving_) - (held ? 1 : 0);
}

Connection::Connection(Private, const fs::path& path, bool inMemory, bool readOnly)
    : path_(inMemory ? fs::path() : path), readOnly_(readOnly && !inMemory) {
  openDatabase(inMemory);
}

Connection::~Connection() = default;

void Connection::openDatabase(bool inMemory) {
  const int flags = readOnly_ ? SQLite::OPEN_READONLY | SQLite::OPEN_FULLMUTEX
                              : SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_FULLMUTEX;
  db_ = std::make_unique<SQLite::Database>(inMemory ? std::string(":memory:") : path_.string(), flags, kBusyTimeoutMs);
  inMemory_ = inMemory;
  // sqlite3_open accepts any file; reading the schema is what finds a file
  // that is not a database, so do it now rather than at the first query.
  db_->execAndGet("SELECT count(*) FROM sqlite_master");
}

std::shared_ptr<Connection> Connection::open(const fs::path& path) {
  std::error_code ec;
  auto key = fs::weakly_canonical(fs::absolute(path), ec);
  const std::string k = ec ? path.string() : key.string();
  std::lock_guard guard(registryMutex());
  auto& slot = registry()[k];
  if (auto live = slot.lock()) return live;
  auto made = std::make_shared<Connection>(Private{}, path, false);
  slot = made;
  return made;
}

std::shared_ptr<Connection> Connection::openReadOnly(const fs::path& path) {
  return std::make_shared<Connection>(Private{}, path, false, true);
}

std::shared_ptr<Connection> Connection::openInMemory() {
  return std::make_shared<Connection>(Private{}, fs::path(), true);
}

fs::path Connection::path() {
  // `inMemory_` changes when a damaged file cannot be replaced.
  Lock guard(mutex_);
  return inMemory_ ? fs::path() : path_;
}

Connection::Lock Connection::lock() { return Lock(mutex_); }

template <class F>
auto Connection::noting(F&& body) -> decltype(body()) {
  try {
    return body();
  } catch (const std::exception& e) {
    noteFailure(e);
    throw;
  }
}

void Connection::noteFailure(const std::exception& e) {
  if (isDamagedFile(e)) damaged_ = true;
}

void Connection::exec(const std::string& sql) {
  Lock guard(mutex_);
  noting([&] { db_->exec(sql); });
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

bool Connection::isInMemory() {
  Lock guard(mutex_);
  return inMemory_;
}

bool Connection::quickCheck() {
  Lock guard(mutex_);
  try {
    // The first line is "ok" for a sound file; otherwise it names a problem.
    SQLite::Statement check(*db_, "PRAGMA quick_check(1)");
    const bool ok = noting([&] { return check.executeStep(); }) && check.getColumn(0).getString() == "ok";
    if (!ok) damaged_ = true;
    return ok;
  } catch (const std::exception& e) {
    if (!isDamagedFile(e)) throw;
    return false;
  }
}

void Connection::setDamageHandler(DamageHandler handler) {
  Lock guard(mutex_);
  damageHandler_ = std::move(handler);
}

void Connection::handleDamage() {
  damaged_ = false;
  if (!damageHandler_) return;
  // This runs inside a release, possibly while an exception unwinds: nothing
  // may escape it.
  try {
    damageHandler_(*this);
  } catch (const std::exception& e) {
    Console::print(std::string("damaged database not dealt with: ") + e.what());
  } catch (...) {
    Console::print("damaged database not dealt with: unknown failure");
  }
  // A failure inside the handler must not start it again at once.
  damaged_ = false;
}

std::optional<fs::path> Connection::replaceFile() {
  Lock guard(mutex_);
  if (inMemory_ && path_.empty()) {
    openDatabase(true);
    return std::nullopt;
  }
  db_.reset();  // closes the file (rolling back whatever was open)
  auto aside = moveAside(path_);
  if (aside) {
    try {
      openDatabase(false);
      return aside;
    } catch (const std::exception&) {
      // falls through to memory
    }
  }
  openDatabase(true);
  return aside;
}

std::optional<fs::path> Connection::moveAside(const fs::path& file) {
  std::error_code ec;
  fs::path target = file.string() + ".damaged";
  for (int n = 1; fs::exists(target, ec) && n < 1000; ++n) target = file.string() + ".damaged." + std::to_string(n);
  fs::rename(file, target, ec);
  if (ec) return std::nullopt;
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    const fs::path side = file.string() + suffix;
    if (fs::exists(side, ec)) fs::rename(side, target.string() + suffix, ec);
  }
  return target;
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
