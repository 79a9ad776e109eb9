#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "trip/planner/TransferBean.h"

namespace platform::sql {
class Connection;
}

namespace trip {

// An in-memory index of the city's stop table `ZD_XX` for station-mode trip
// planning: the transfer search between two stop names and the stop-name
// suggestions, each in a few milliseconds at most where SQL on the table
// takes up to seconds at busy hub stops.
//
// What the rider sees of both is what SQLite gives for the plain SQL on the
// stop table as the store creates it, without our lookup indexes: the same
// rows, in the same order, folded the same way. The index keeps each row's
// rowid and orders its lists as that query plan visits the rows (a scan of
// the start stop's rows in table order, then SQLite's automatic indexes on
// (line, direction) and on stop name), so the folds run over the same
// sequence without the four-way join and without grouping the change plans
// pair by pair. A test holds it to the literal SQL on an index-free copy.
//
// Rows the store never writes (a line, stop order or direction that is not
// an integer, a direction other than 0 and 1, a missing name) can take part
// in no plan and are left out of the plans; every named row counts for the
// suggestions.
//
// Immutable once built, so any thread may search it; built from one read of
// the table under the connection's lock. Shared by std::shared_ptr (see
// StopIndexCache).
class StopIndex {
 public:
  // Reads the stop table through `db`; `generation` is the stop-table
  // generation that the caller read under the connection's lock.
  static std::shared_ptr<const StopIndex> build(platform::sql::Connection& db, uint64_t generation);

  uint64_t generation() const { return generation_; }
  // Rows that take part in plans, and distinct stop names.
  size_t rowCount() const { return rows_.size(); }
  size_t nameCount() const { return names_.size(); }

  // The plans from the stop named `start` to the stop named `end`: the lines
  // that reach `end` after `start`, then, one per pair of lines, the plans
  // that change once at a stop of the same name (none that rides a direct
  // line); with `startSta` and `endSta` set to the two names.
  std::vector<TransferBean> searchTransfer(const std::string& start, const std::string& end) const;

  // Every distinct stop name that contains `text` as SQLite's LIKE sees it
  // ("%" and "_" in the text are wildcards, ASCII letters match in either
  // case), in the order in which the table first names them.
  std::vector<std::string> stationNames(const std::string& text) const;

 private:
  struct Row {
    int64_t rowid = 0;
    int64_t line = 0;
    int64_t zd = 0;
    int32_t lineIdx = 0;     // dense number of `line`
    int32_t nameId = 0;      // stop name, numbered in order of first appearance
    int32_t lineNameId = -1; // line name, -1 for NULL
    int32_t sxx = 0;         // 0 or 1
  };
  // A compressed list per key: the rows of key k are items[start[k] .. start[k + 1]).
  struct Lists {
    std::vector<uint32_t> start;
    std::vector<int32_t> items;
    size_t size(size_t k) const { return start[k + 1] - start[k]; }
    const int32_t* begin(size_t k) const { return items.data() + start[k]; }
    const int32_t* end(size_t k) const { return items.data() + start[k + 1]; }
  };

  StopIndex() = default;
  std::optional<int32_t> nameId(const std::string& name) const;
  static Lists group(size_t keys, const std::vector<int32_t>& ordered, const std::vector<int32_t>& keyOf);
  TransferBean plan(const std::string& start, const std::string& end, const Row& first) const;
  std::vector<std::string> namesByLike(const std::string& pattern) const;

  uint64_t generation_ = 0;
  std::vector<Row> rows_;                  // in table (rowid) order
  std::vector<std::string> names_;         // stop names in order of first appearance
  std::unordered_map<std::string, int32_t> nameIds_;
  std::vector<std::string> lineNames_;     // distinct line names
  std::vector<int64_t> lineCodes_;         // by lineIdx
  Lists rowsByName_;       // per stop name: its rows in table order
  Lists rowsByDirection_;  // per line direction (lineIdx * 2 + sxx): rows by (line name, zd, stop name, rowid)
  Lists rowsByNameJoin_;   // per stop name: rows by (line, line name, zd, sxx, rowid)
  std::vector<uint32_t> joinPos_;  // per row: its place in its name's rowsByNameJoin_ list
  // The stop names folded to ASCII lower case, each followed by a 0xFF byte
  // (never part of UTF-8 text), and where each begins.
  std::string foldedNames_;
  std::vector<uint32_t> foldedStart_;
};

}  // namespace trip
