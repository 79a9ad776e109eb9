#pragma once

#include <cstddef>
#include <memory>

#include "data/server/StopTableReader.h"
#include "data/store/LineStopIndex.h"
#include "data/store/LineTableBuilder.h"
#include "data/store/StopIndex.h"
#include "data/store/StopNameIndex.h"
#include "data/store/StopTableIndexes.h"
#include "platform/sql/Statement.h"

namespace platform::sql {
class Connection;
}

namespace data {

// Stores the stops of the stop-table reply in `ZD_XX` as the reader hands
// them over, one prepared insert per stop, and meanwhile collects every
// index derived from them: the line rows (LineTableBuilder), the distinct
// stop names (StopNameIndex), the rows of each line direction
// (LineStopIndex) and the trip planner's stop index (StopIndex). A stop
// without its line code or direction cannot be stored or placed on a line:
// it is counted and left out.
//
// Made by the stop-table update inside its transaction on the database's
// connection, and used only there: `ZD_XX` must be empty when it starts.
class StopTableWriter : public StopTableReader::Sink {
 public:
  explicit StopTableWriter(platform::sql::Connection& db);

  void stop(const StopRow& row) override;
  // A later list in the reply: the rows stored so far go again.
  void restart() override;

  size_t stored() const { return stored_; }
  size_t incomplete() const { return incomplete_; }
  // Writes the line rows into the (emptied) line table and gives every
  // index of the rows stored (once; the writer forgets them).
  StopTableIndexes finish();

 private:
  platform::sql::Connection& db_;
  platform::sql::Statement insert_;
  LineTableBuilder lines_;
  StopNameIndex::Builder names_;
  LineStopIndex::Builder lineStops_;
  StopIndex::Builder stops_;
  size_t stored_ = 0;
  size_t incomplete_ = 0;
};

}  // namespace data
