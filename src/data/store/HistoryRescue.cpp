/*
 * Saves the history tables of a damaged database file into a new one. `keep` opens the old file
 * read only and reads each history table's rows, rowid first, as typed values through `read`. It
 * writes them into the new connection through `bind`, with one transaction per table, and prints
 * one console line per table. Column lists come from the shared table layouts, so each copied row
 * keeps its row id. A read error keeps the rows read before it, while a write error reports the
 * table as having none kept.
 */
#include "data/store/HistoryRescue.h"

#include <variant>

#include "data/store/DBTables.h"
#include "platform/core/Console.h"
#include "platform/sql/Statement.h"
#include "platform/sql/Table.h"
#include "platform/sql/Transaction.h"

namespace data {
using platform::Console;
using platform::sql::Statement;

namespace {
// One stored value, as SQLite typed it.
using Value = std::variant<std::nullopt_t, int64_t, double, std::string, platform::sql::Blob>;

// Keeps each cell's SQLite storage class, so a value is written back with the type it was read
// with. For example, a `lat` stored as TEXT is written back as text. Null becomes nullopt.
Value read(const Statement& st, int i) {
  switch (st.type(i)) {
    case Statement::Type::Integer: return st.int64(i);
    case Statement::Type::Real: return st.real(i);
    case Statement::Type::Text: return st.text(i);
    case Statement::Type::Blob: return platform::sql::Blob{st.blob(i)};
    case Statement::Type::Null: break;
  }
  return std::nullopt;
}

// Reverses `read` alternative by alternative. The blob is bound as a reference to the bytes held
// in `rows`, which live until the inserts are done.
void bind(Statement& st, int index, const Value& v) {
  if (auto* i = std::get_if<int64_t>(&v))
    st.bind(index, *i);
  else if (auto* d = std::get_if<double>(&v))
    st.bind(index, *d);
  else if (auto* t = std::get_if<std::string>(&v))
    st.bind(index, *t);
  else if (auto* b = std::get_if<platform::sql::Blob>(&v))
    st.bind(index, platform::sql::BlobRef{b->bytes});
  else
    st.bind(index, std::nullopt);
}

// A linear search of the layouts. It returns nullptr for a name not among them, and `keep` then
// treats that table as unreadable.
const TableLayout* layoutOf(const std::string& table) {
  for (const auto& l : tableLayouts())
    if (l.name == table) return &l;
  return nullptr;
}

// For example, station_his_info gives "rowid, stationName".
std::string columnList(const TableLayout& layout) {
  std::string list = "rowid";
  for (const auto& c : layout.columns) list += ", " + c;
  return list;
}
}  // namespace

const std::vector<std::string>& HistoryRescue::tables() {
  static const std::vector<std::string> names = {"station_his_info", "line_his_info", "transfer_his2", "transfer2_his"};
  return names;
}

std::vector<HistoryRescue::Kept> HistoryRescue::keep(platform::sql::Connection& into,
                                                     const std::filesystem::path& damaged) {
  std::shared_ptr<platform::sql::Connection> old;
  try {
    old = platform::sql::Connection::openReadOnly(damaged);
  } catch (const std::exception&) {
    // Not a database at all (or not even its list of tables reads): there
    // is nothing to keep, and the line about the damage says it all.
    return {};
  }
  std::vector<Kept> kept;
  for (const auto& table : tables()) {
    Kept k{table};
    const TableLayout* layout = layoutOf(table);
    // The rows read before any error, in table order: the rider sees them
    // in that order, whatever index a query uses.
    std::vector<std::vector<Value>> rows;
    try {
      if (!layout) throw std::runtime_error("no such table");
      // NOT INDEXED makes the rows come from the table itself rather than from any index; ORDER BY
      // rowid keeps table order.
      auto st = old->prepare("SELECT " + columnList(*layout) + " FROM " + table + " NOT INDEXED ORDER BY rowid");
      while (st.step()) {
        std::vector<Value> row;
        for (int i = 0; i < st.columnCount(); ++i) row.push_back(read(st, i));
        rows.push_back(std::move(row));
      }
    } catch (const std::exception&) {
      // The rows already gathered stay in `rows` and are still copied below.
      k.whole = false;
    }
    // A table that gave no rows opens no transaction, and its count stays 0.
    if (!rows.empty()) {
      try {
        std::string marks = "?";
        // One "?" for rowid, then one per column: four columns give "?,?,?,?,?".
        for (size_t i = 0; i < layout->columns.size(); ++i) marks += ",?";
        platform::sql::Transaction tx(into);
        {
          auto insert =
              into.prepare("INSERT OR IGNORE INTO " + table + " (" + columnList(*layout) + ") VALUES (" + marks + ")");
          for (const auto& row : rows) {
            insert.reset();
            for (size_t i = 0; i < row.size(); ++i) bind(insert, static_cast<int>(i + 1), row[i]);
            insert.step();
            k.rows += into.changes();
          }
        }
        // Comes after the insert statement's block has closed. An exception anywhere above skips
        // the commit.
        tx.commit();
      } catch (const std::exception&) {
        k.rows = 0;
        k.whole = false;
      }
    }
    // For example: "kept from the damaged database: line_his_info, 1 row (the rest did not read)".
    Console::print("kept from the damaged database: " + table + ", " + std::to_string(k.rows) +
                   (k.rows == 1 ? " row" : " rows") + (k.whole ? "" : " (the rest did not read)"));
    kept.push_back(k);
  }
  return kept;
}

}  // namespace data
