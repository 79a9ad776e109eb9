#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/sql/Connection.h"

namespace data {

// What the rider kept, saved from a damaged database file: after the file
// was moved aside and a new one put in its place, the rows of each history
// table (stations, lines, trip stations and places searched) that still read
// without error are copied into the new file, in their order (with their
// row ids), and the console says how many of each were kept. A table that
// does not read, or reads only in part, keeps what it gave before the
// error; nothing about the damaged file stops the app. Called by DBHelper,
// holding the new connection's lock, on whichever thread found the damage.
class HistoryRescue {
 public:
  struct Kept {
    std::string table;
    int rows = 0;
    bool whole = true;  // false: the table, or part of it, did not read
  };

  // The history tables, in creation order.
  static const std::vector<std::string>& tables();

  // Copies the history rows of `damaged` into `into` (whose schema exists)
  // and prints one console line for each table; nothing when `damaged` does
  // not open as a database at all.
  static std::vector<Kept> keep(platform::sql::Connection& into, const std::filesystem::path& damaged);
};

}  // namespace data
