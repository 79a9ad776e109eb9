/*
 * Numbers each storable stop from 1 and feeds it to the line, name, line-stop and stop builders;
 * finished builds the indexes once and restart empties everything for a new count.
 */
#include "data/store/StopTableIndexer.h"

#include "data/store/StopTableWriter.h"

namespace data {

void StopTableIndexer::stop(const StopRow& row) {
  if (!StopTableWriter::storable(row)) return;
  // Pre-incremented, so the first stop stored gets row number 1 and the nth gets n.
  const auto rowid = static_cast<int64_t>(++rows_);
  lines_.add(*row.xl, *row.sxx, row.zd, row.zdname, row.xlName);
  const uint32_t id = names_.add(row.zdname, rowid);
  lineStops_.add(*row.xl, *row.sxx, rowid);
  stops_.add(*row.xl, row.zd, *row.sxx, row.xlName, id);
}

void StopTableIndexer::restart() {
  rows_ = 0;
  lines_.clear();
  names_ = StopNameIndex::Builder();
  lineStops_ = LineStopIndex::Builder();
  stops_ = StopIndex::Builder();
  finished_ = StopTableIndexes();
  isFinished_ = false;
}

void StopTableIndexer::finished() {
  if (isFinished_) return;
  finished_.names = names_.finish();
  finished_.lineStops = lineStops_.finish();
  // Built after the names, because the stop index is finished against the name index.
  finished_.stops = stops_.finish(finished_.names);
  isFinished_ = true;
}

StopTableIndexes StopTableIndexer::take() {
  finished();
  return std::move(finished_);
}

}  // namespace data
