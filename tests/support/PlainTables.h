#pragma once

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "data/store/DBTables.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Statement.h"

namespace testsupport {

// The order a rider sees must be the order SQLite gives for the app's
// queries on the tables as created, without our lookup indexes and in-memory
// indexes. These helpers let a test compare the two on one connection: the
// stop table and the line table copied, row for row in table order, into an
// attached in-memory database "plain" holding tables of their exact creation
// texts and nothing else. (Header-only: test programs that use it link the
// data layer.)
inline void copyToPlainTables(platform::sql::Connection& db) {
  db.exec("ATTACH DATABASE ':memory:' AS plain");
  for (const auto& layout : data::tableLayouts()) {
    if (layout.name != "ZD_XX" && layout.name != "line_info") continue;
    auto text = data::creationText(layout);
    text.replace(text.find(layout.name), layout.name.size(), "plain." + layout.name);
    db.exec(text);
    db.exec("INSERT INTO plain." + layout.name + " SELECT * FROM main." + layout.name + " ORDER BY rowid");
  }
}

// A real number with every digit it has.
inline std::string exactNumber(double v) {
  std::ostringstream s;
  s.precision(17);
  s << v;
  return s.str();
}

// The rows of a query as "a|b|c" texts (NULL for a null); `param`, when
// given, is bound to its one "?".
inline std::vector<std::string> rowTexts(platform::sql::Connection& db, const std::string& sql,
                                         const std::optional<std::string>& param = std::nullopt) {
  std::vector<std::string> out;
  auto st = db.prepare(sql);
  if (param) st.bind(1, *param);
  while (st.step()) {
    std::string row;
    for (int i = 0; i < st.columnCount(); ++i) {
      if (i) row += "|";
      row += st.isNull(i)                                         ? "NULL"
             : st.type(i) == platform::sql::Statement::Type::Real ? exactNumber(st.real(i))
                                                                  : st.text(i);
    }
    out.push_back(row);
  }
  return out;
}

}  // namespace testsupport
