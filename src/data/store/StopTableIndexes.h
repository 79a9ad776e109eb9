#pragma once

#include <memory>

#include "data/store/LineSearchIndex.h"
#include "data/store/LineStopIndex.h"
#include "data/store/StopIndex.h"
#include "data/store/StopNameIndex.h"

namespace data {

// Every in-memory index of the stop table and of the line table derived
// from it, as one value: the store builds them together, beside the pass
// that stores the rows (StopTableIndexer) or as it reads them at open, and
// swaps them in together once the rows are committed. A null member is an
// index the store could not build: its readers ask the database instead (or
// find nothing, the trip planner).
struct StopTableIndexes {
  std::shared_ptr<const StopNameIndex> names;      // distinct stop names, the station search
  std::shared_ptr<const LineSearchIndex> lines;    // the line table, the line search
  std::shared_ptr<const LineStopIndex> lineStops;  // where each line direction's rows lie
  std::shared_ptr<const StopIndex> stops;          // the trip planner's stop index

  // The indexes of empty tables.
  static StopTableIndexes empty() {
    auto names = StopNameIndex::Builder().finish();
    return {names, LineSearchIndex::Builder().finish(), LineStopIndex::Builder().finish(),
            StopIndex::Builder().finish(names)};
  }
};

}  // namespace data
