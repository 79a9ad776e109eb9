/*
 * Gives a table a name-keyed row form for reading and writing. selectAll turns each result row
 * into a Row of column-name and Value pairs, keeping each stored kind and keeping text as raw
 * bytes; the detail converters then read a Value as the type a column asks for. insert and
 * deleteAll pass every name through quoteIdentifier, and insert binds its values by position.
 */
#include "platform/sql/Table.h"

#include "platform/core/Utf8.h"

#include <strings.h>

#include <cstdlib>

#include "platform/sql/Statement.h"

namespace platform::sql {

void Row::add(std::string name, Value value) { values_.emplace_back(std::move(name), std::move(value)); }

// Linear scan, so when two columns share a name the first one added wins.
const Value* Row::find(const std::string& name) const {
  for (const auto& [n, v] : values_)
    if (strcasecmp(n.c_str(), name.c_str()) == 0) return &v;
  return nullptr;
}

namespace detail {

bool isNull(const Value* v) { return !v || std::holds_alternative<std::monostate>(*v); }

int64_t asInteger(const Value* v) {
  if (isNull(v)) return 0;
  if (auto i = std::get_if<int64_t>(v)) return *i;
  // A real truncates toward zero, e.g. 2.9 reads as 2 and -2.9 as -2.
  if (auto d = std::get_if<double>(v)) return static_cast<int64_t>(*d);
  const std::string& s = std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : std::get<Blob>(*v).bytes;
  // Text and blob bytes parse as a base-10 prefix, e.g. "42abc" gives 42 and "abc" gives 0;
  // strtoll stops at the first NUL byte, so bytes after it are ignored.
  return std::strtoll(s.c_str(), nullptr, 10);
}

double asReal(const Value* v) {
  if (isNull(v)) return 0;
  if (auto i = std::get_if<int64_t>(v)) return static_cast<double>(*i);
  if (auto d = std::get_if<double>(v)) return *d;
  const std::string& s = std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : std::get<Blob>(*v).bytes;
  return std::strtod(s.c_str(), nullptr);
}

std::string asText(const Value* v) {
  if (isNull(v)) return {};
  if (auto i = std::get_if<int64_t>(v)) return std::to_string(*i);
  // std::to_string prints six decimals, e.g. 1.5 reads as "1.500000".
  if (auto d = std::get_if<double>(v)) return std::to_string(*d);
  const std::string& s = std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : std::get<Blob>(*v).bytes;
  return platform::Utf8::repaired(s);
}

std::optional<std::string> asBlob(const Value* v) {
  if (isNull(v)) return std::nullopt;
  // Text comes back byte for byte without repair; only numbers go through asText, e.g. 42 gives
  // "42".
  if (auto b = std::get_if<Blob>(v)) return b->bytes;
  if (auto s = std::get_if<std::string>(v)) return *s;
  return asText(v);
}

}  // namespace detail

std::string quoteIdentifier(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    // Each double quote is doubled, e.g. a"b becomes "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

void Table::deleteAll(Connection& db) const {
  auto st = db.prepare("DELETE FROM " + quoteIdentifier(name_));
  st.step();
}

int64_t Table::insert(Connection& db, const std::vector<Setter>& values) const {
  std::string cols, marks;
  for (const auto& s : values) {
    if (!cols.empty()) {
      cols += ", ";
      marks += ", ";
    }
    cols += quoteIdentifier(s.column);
    marks += "?";
  }
  // With no setters the row gets every column's default; otherwise, e.g., setters for name and age
  // give ("name", "age") VALUES (?, ?).
  const std::string sql = values.empty()
                              ? "INSERT INTO " + quoteIdentifier(name_) + " DEFAULT VALUES"
                              : "INSERT INTO " + quoteIdentifier(name_) + " (" + cols + ") VALUES (" + marks + ")";
  auto lock = db.lock();  // the rowid read below belongs to this insert
  auto st = db.prepare(sql);
  int i = 1;
  for (const auto& s : values) {
    std::visit(
        [&](const auto& v) {
          using V = std::decay_t<decltype(v)>;
          // A Blob goes through BlobRef so that it binds as a BLOB, since a plain string binds as
          // TEXT; i starts at 1 to match SQLite's parameter numbering.
          if constexpr (std::is_same_v<V, std::monostate>)
            st.bindNull(i);
          else if constexpr (std::is_same_v<V, Blob>)
            st.bind(i, BlobRef{v.bytes});
          else
            st.bind(i, v);
        },
        s.value);
    ++i;
  }
  st.step();
  return db.lastInsertRowid();
}

std::vector<Row> Table::selectAll(Connection& db) const {
  auto st = db.prepare("SELECT * FROM " + quoteIdentifier(name_) + " ORDER BY rowid");
  std::vector<Row> rows;
  const int n = st.columnCount();
  std::vector<std::string> names;
  for (int c = 0; c < n; ++c) names.push_back(st.columnName(c));
  while (st.step()) {
    Row row;
    for (int c = 0; c < n; ++c) {
      // Each value keeps its stored kind; the typed column converts it.
      Value v;
      switch (st.type(c)) {
        case Statement::Type::Integer: v = st.int64(c); break;
        case Statement::Type::Real: v = st.real(c); break;
        // Read with blob() rather than text(), so that damaged UTF-8 is kept as it was stored.
        case Statement::Type::Text: v = st.blob(c); break;  // raw bytes; checked when read as text
        case Statement::Type::Blob: v = Blob{st.blob(c)}; break;
        case Statement::Type::Null: break;
      }
      row.add(names[static_cast<size_t>(c)], std::move(v));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace platform::sql
