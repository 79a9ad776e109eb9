#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/sql/Connection.h"

namespace platform::sql {

// The bytes of a BLOB column value.
struct Blob {
  std::string bytes;
  bool operator==(const Blob&) const = default;
};

// One stored value: NULL, integer, real, text or blob.
using Value = std::variant<std::monostate, int64_t, double, std::string, Blob>;

// One row read by `Table::selectAll`: the values under their column names.
class Row {
 public:
  void add(std::string name, Value value);
  // The value of the column named `name` (case-insensitive, as SQL names);
  // nullptr when the row has no such column.
  const Value* find(const std::string& name) const;

 private:
  std::vector<std::pair<std::string, Value>> values_;
};

// A column and the value to write into it, for `Table::insert`.
struct Setter {
  std::string column;
  Value value;
};

namespace detail {
// Reading a stored value as a column type; mismatched kinds convert the way
// SQLite converts them, NULL gives 0 / "" / absent.
int64_t asInteger(const Value* v);
double asReal(const Value* v);
std::string asText(const Value* v);
std::optional<std::string> asBlob(const Value* v);
bool isNull(const Value* v);
}  // namespace detail

// A typed column: its name and its value type, one of int64_t, double,
// std::string (text), std::optional<int64_t>, std::optional<std::string>
// (optional text), std::optional<Blob>. An optional column writes NULL for
// absent and reads absent for NULL; a plain one reads NULL as 0 or "".
template <class T>
class Column {
 public:
  explicit Column(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }

  // The pair "this column gets `value`", for `Table::insert`.
  Setter operator<<(T value) const { return Setter{name_, toValue(std::move(value))}; }
  // The column's value in `row`.
  T operator()(const Row& row) const { return fromValue(row.find(name_)); }

 private:
  static Value toValue(T v) {
    if constexpr (std::is_same_v<T, int64_t> || std::is_same_v<T, double> || std::is_same_v<T, std::string>) {
      return Value(std::move(v));
    } else {
      if (!v) return Value{};
      return Value(std::move(*v));
    }
  }
  static T fromValue(const Value* v) {
    if constexpr (std::is_same_v<T, int64_t>)
      return detail::asInteger(v);
    else if constexpr (std::is_same_v<T, double>)
      return detail::asReal(v);
    else if constexpr (std::is_same_v<T, std::string>)
      return detail::asText(v);
    else if constexpr (std::is_same_v<T, std::optional<int64_t>>) {
      return detail::isNull(v) ? T{} : T(detail::asInteger(v));
    } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
      return detail::isNull(v) ? T{} : T(detail::asText(v));
    } else {
      static_assert(std::is_same_v<T, std::optional<Blob>>, "unsupported column type");
      auto bytes = detail::asBlob(v);
      return bytes ? T(Blob{std::move(*bytes)}) : T{};
    }
  }

  std::string name_;
};

// A table by name, with the three typed operations the app needs. Each one
// runs under the connection's lock; inside a `Transaction` it joins it.
// Failures throw.
class Table {
 public:
  explicit Table(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }

  void deleteAll(Connection& db) const;
  // Inserts one row; the values are bound, never put into the SQL text.
  // Returns the new row's rowid.
  int64_t insert(Connection& db, const std::vector<Setter>& values) const;
  // Every row in table (rowid) order.
  std::vector<Row> selectAll(Connection& db) const;

 private:
  std::string name_;
};

// `name` as a quoted SQL identifier.
std::string quoteIdentifier(const std::string& name);

}  // namespace platform::sql
