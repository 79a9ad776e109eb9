#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/store/StopNameIndex.h"

namespace data {

// The stop table `ZD_XX` as station-mode trip planning walks it: the rows
// that can take part in a plan, grouped the ways the transfer search's SQL
// visits them, so that the search (trip::TransferSearch) runs its folds over
// the same sequence of rows as SQLite's plan for that SQL on the stop table
// as the store creates it, without our lookup indexes: a scan of a stop
// name's rows in table order, SQLite's automatic index on (line, direction,
// line name, stop order, stop name, rowid) for the stops of a line direction,
// and its automatic index on (stop name, line, line name, stop order,
// direction, rowid) for the stops of a name.
//
// Rows the store never writes (a line, stop order or direction that is not
// an integer, a direction other than 0 and 1, a missing name, a line name
// that is no text) take part in no plan and are left out. Stop names are the
// ids of the stop-name index the store builds beside it, which it keeps.
//
// Built by the store in the same pass that stores the rows or reads them at
// open (Builder), and swapped in with the store's other indexes of the
// table; immutable once built, so any thread may read it. Shared by
// std::shared_ptr.
class StopIndex {
 public:
  struct Row {
    int64_t zd = 0;
    int32_t lineIdx = 0;      // dense number of the line code, in order of first appearance
    uint32_t nameId = 0;      // the stop name's id in the stop-name index
    int32_t lineNameId = -1;  // dense number of the line name, -1 for NULL
    int32_t sxx = 0;          // 0 or 1
  };
  // A compressed list per key: the rows of key k are items[start[k] .. start[k + 1]).
  struct Lists {
    std::vector<uint32_t> start;
    std::vector<int32_t> items;
    const int32_t* begin(size_t k) const { return items.data() + start[k]; }
    const int32_t* end(size_t k) const { return items.data() + start[k + 1]; }
  };

  // Collects the rows in table order (ascending rowids).
  class Builder {
   public:
    // One stop row whose line, order and direction are integers and whose
    // name is a text with id `nameId` in the stop-name index; rows in other
    // directions than 0 and 1 are left out here.
    void add(int64_t line, int64_t zd, int64_t sxx, std::optional<std::string_view> lineName, uint32_t nameId);
    // The index over `names`, the stop-name index of the same rows.
    std::shared_ptr<const StopIndex> finish(std::shared_ptr<const StopNameIndex> names);

   private:
    std::vector<Row> rows_;
    std::vector<std::string> lineNames_;
    std::unordered_map<std::string, int32_t> lineNameIds_;
    std::vector<int64_t> lineCodes_;
    std::unordered_map<int64_t, int32_t> lineIdx_;
    int64_t lastLine_ = 0;
    int32_t lastLineIdx_ = -1;
  };

  // The id of the stop named exactly `name`; absent when no row bears it.
  std::optional<uint32_t> nameId(std::string_view name) const { return names_->idOf(name); }
  std::string name(uint32_t id) const { return std::string(names_->name(id)); }
  size_t nameCount() const { return names_->size(); }

  const std::vector<Row>& rows() const { return rows_; }
  size_t lineCount() const { return lineCodes_.size(); }
  int64_t lineCode(const Row& row) const { return lineCodes_[static_cast<size_t>(row.lineIdx)]; }
  // A NULL line name reads as the empty text, as a column read does.
  std::string lineName(const Row& row) const {
    return row.lineNameId < 0 ? std::string() : lineNames_[static_cast<size_t>(row.lineNameId)];
  }
  // The key of a row's line direction in `rowsByDirection()`.
  static size_t direction(const Row& row) {
    return static_cast<size_t>(row.lineIdx) * 2 + static_cast<size_t>(row.sxx);
  }

  // Per stop name: its rows in table order.
  const Lists& rowsByName() const { return rowsByName_; }
  // Per line direction: its rows by (line name, stop order, stop name, table order).
  const Lists& rowsByDirection() const { return rowsByDirection_; }
  // Per row: its place among its name's rows ordered by (line, line name,
  // stop order, direction, table order).
  uint32_t joinPos(int32_t row) const { return joinPos_[static_cast<size_t>(row)]; }

 private:
  // The phases of the building after the rows are in (Builder::finish):
  // the rows of each line direction in the order of the automatic index on
  // them, and each row's place among its name's rows in the order of the
  // automatic index on the names. `textRank`: the line names' ranks.
  void orderDirections(const std::vector<int32_t>& textRank);
  void placeInNameJoin(const std::vector<int32_t>& textRank);
  static int32_t lineNameRank(const Row& r, const std::vector<int32_t>& textRank);

  std::shared_ptr<const StopNameIndex> names_;
  std::vector<Row> rows_;               // in table order
  std::vector<std::string> lineNames_;  // distinct line names
  std::vector<int64_t> lineCodes_;      // by lineIdx
  Lists rowsByName_;
  Lists rowsByDirection_;
  std::vector<uint32_t> joinPos_;
};

}  // namespace data
