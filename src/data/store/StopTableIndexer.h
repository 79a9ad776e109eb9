#pragma once

#include <cstddef>
#include <cstdint>

#include "data/server/StopTableReader.h"
#include "data/store/LineStopIndex.h"
#include "data/store/LineTableBuilder.h"
#include "data/store/StopIndex.h"
#include "data/store/StopNameIndex.h"
#include "data/store/StopTableIndexes.h"

namespace data {

// Gathers every index of the stop rows the stop-table update stores, from
// the stops as the reply hands them over: the line rows (LineTableBuilder),
// the distinct stop names (StopNameIndex), the rows of each line direction
// (LineStopIndex) and the trip planner's stop index (StopIndex). It takes
// the stops the writer stores (StopTableWriter::storable) and numbers them
// as the emptied stop table does, from 1 in the order they are stored; the
// writer checks the numbers against the table before the indexes are used.
//
// Owned by the StopTableWriter; fed on one thread at a time (a thread of
// the update's reading), and read by the writer once that is over.
class StopTableIndexer : public StopTableReader::Sink {
 public:
  void stop(const StopRow& row) override;
  void restart() override;
  // Finishes the indexes, on the thread that fed them.
  void finished() override;

  // The stops taken since the last restart.
  size_t rows() const { return rows_; }
  const LineTableBuilder& lines() const { return lines_; }
  // The indexes but the line table's, which comes with its rows
  // (LineTableBuilder::write); once.
  StopTableIndexes take();

 private:
  size_t rows_ = 0;
  LineTableBuilder lines_;
  StopNameIndex::Builder names_;
  LineStopIndex::Builder lineStops_;
  StopIndex::Builder stops_;
  StopTableIndexes finished_;
  bool isFinished_ = false;
};

}  // namespace data
