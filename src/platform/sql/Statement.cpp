#include "platform/sql/Statement.h"

#include "platform/core/Utf8.h"

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "platform/sql/Connection.h"

namespace platform::sql {

Statement::Statement(std::shared_ptr<Connection> connection, const std::string& sql)
    : connection_(std::move(connection)), lock_(connection_->mutex_) {
  try {
    stmt_ = std::make_unique<SQLite::Statement>(*connection_->db_, sql);
  } catch (const std::exception& e) {
    connection_->noteFailure(e);
    throw;
  }
}

Statement::Statement(Statement&&) noexcept = default;

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    // The compiled statement must go before the lock and the connection.
    stmt_.reset();
    stmt_ = std::move(other.stmt_);
    lock_ = std::move(other.lock_);
    connection_ = std::move(other.connection_);
  }
  return *this;
}

Statement::~Statement() {
  // Finalise while the lock and the connection are still held.
  stmt_.reset();
}

Statement& Statement::bind(int index, int64_t value) {
  stmt_->bind(index, value);
  return *this;
}

Statement& Statement::bind(int index, double value) {
  stmt_->bind(index, value);
  return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
  // SQLiteCpp's text bind takes a C string: bind the exact bytes as TEXT
  // through the string overload so that embedded NULs are kept.
  stmt_->bind(index, std::string(text));
  return *this;
}

Statement& Statement::bind(int index, BlobRef blob) {
  // A null data pointer would bind NULL; an empty blob must stay a value.
  static const char kEmpty = 0;
  const char* data = blob.bytes.data() ? blob.bytes.data() : &kEmpty;
  stmt_->bind(index, data, static_cast<int>(blob.bytes.size()));
  return *this;
}

Statement& Statement::bind(int index, std::nullopt_t) {
  stmt_->bind(index);
  return *this;
}

bool Statement::step() {
  try {
    return stmt_->executeStep();
  } catch (const std::exception& e) {
    connection_->noteFailure(e);
    throw;
  }
}

void Statement::reset() { stmt_->reset(); }

void Statement::clearBindings() { stmt_->clearBindings(); }

Statement::Type Statement::type(int i) const {
  auto c = stmt_->getColumn(i);
  if (c.isInteger()) return Type::Integer;
  if (c.isFloat()) return Type::Real;
  if (c.isText()) return Type::Text;
  if (c.isBlob()) return Type::Blob;
  return Type::Null;
}

int Statement::columnCount() const { return stmt_->getColumnCount(); }

std::string Statement::columnName(int i) const { return stmt_->getColumnName(i); }

bool Statement::isNull(int i) const { return stmt_->getColumn(i).isNull(); }

std::string Statement::text(int i) const {
  auto c = stmt_->getColumn(i);
  if (c.isNull()) return {};
  return platform::Utf8::repaired(c.getString());
}

int64_t Statement::int64(int i) const { return stmt_->getColumn(i).getInt64(); }

double Statement::real(int i) const { return stmt_->getColumn(i).getDouble(); }

std::string Statement::blob(int i) const {
  auto c = stmt_->getColumn(i);
  if (c.isNull()) return {};
  const void* p = c.getBlob();
  const int n = c.getBytes();
  return p && n > 0 ? std::string(static_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

}  // namespace platform::sql
