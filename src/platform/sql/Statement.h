#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/sql/Connection.h"

namespace SQLite {
class Statement;
}

namespace platform::sql {

// Bytes for a BLOB parameter (a plain std::string binds as TEXT).
struct BlobRef {
  std::string_view bytes;
};

// One compiled statement of a connection, made by `Connection::prepare`.
// Parameters are numbered from 1 (SQLite's "?" order), result columns from 0.
// While it lives it holds its connection's lock, so it belongs to the thread
// that prepared it and must be destroyed there. Several statements may be
// open at once on one connection (an inner query inside an outer loop).
// Move-only; failures throw.
class Statement {
 public:
  Statement(Statement&&) noexcept;
  Statement& operator=(Statement&&) noexcept;
  ~Statement();

  Statement& bind(int index, int64_t value);
  Statement& bind(int index, int value) { return bind(index, static_cast<int64_t>(value)); }
  Statement& bind(int index, double value);
  Statement& bind(int index, std::string_view text);
  Statement& bind(int index, const std::string& text) { return bind(index, std::string_view(text)); }
  Statement& bind(int index, const char* text) { return bind(index, std::string_view(text)); }
  Statement& bind(int index, BlobRef blob);
  Statement& bind(int index, std::nullopt_t);
  // An absent value binds NULL.
  template <class T>
  Statement& bind(int index, const std::optional<T>& value) {
    return value ? bind(index, *value) : bind(index, std::nullopt);
  }
  Statement& bindNull(int index) { return bind(index, std::nullopt); }

  // Advances to the next result row; false when there is none (an INSERT or
  // DELETE is run by one step).
  bool step();
  // Back to the start, keeping the bound values.
  void reset();
  void clearBindings();

  // The storage class of a column of the current row.
  enum class Type { Integer, Real, Text, Blob, Null };
  Type type(int i) const;

  int columnCount() const;
  std::string columnName(int i) const;
  bool isNull(int i) const;
  // NULL reads as ""; bytes that are not UTF-8 read as U+FFFD, so a damaged
  // entry still shows (and can be told apart from an empty one).
  std::string text(int i) const;
  // NULL reads as 0.
  int64_t int64(int i) const;
  // NULL reads as 0.
  double real(int i) const;
  // The column's bytes; NULL reads as "".
  std::string blob(int i) const;

 private:
  friend class Connection;
  Statement(std::shared_ptr<Connection> connection, const std::string& sql);

  std::shared_ptr<Connection> connection_;
  Connection::Lock lock_;
  std::unique_ptr<SQLite::Statement> stmt_;
};

}  // namespace platform::sql
