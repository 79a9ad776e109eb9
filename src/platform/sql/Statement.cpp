#include "platform/sql/Statement.h"

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "platform/sql/Connection.h"

namespace platform::sql {

Statement::Statement(std::shared_ptr<Connection> connection, const std::string& sql)
    : connection_(std::move(connection)), lock_(connection_->mutex_) {
  stmt_ = std::make_unique<SQLite::Statement>(*connection_->db_, sql);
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

bool Statement::step() { return stmt_->executeStep(); }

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
  std::string s = c.getString();
  return isValidUtf8(s) ? s : std::string();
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

bool isValidUtf8(std::string_view s) {
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    int len;
    uint32_t cp;
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (n - i < static_cast<size_t>(len)) return false;
    for (int k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += static_cast<size_t>(len);
  }
  return true;
}

}  // namespace platform::sql
